// How the process's allocator is set: chosen once by the program (the game, a benchmark), not
// by the libraries it links.
#pragma once

namespace platform {

// Call first thing in main().
void applyMemoryPolicy();

}  // namespace platform
