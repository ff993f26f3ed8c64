// The name a saved photo goes by on the child's device, the same on every platform.
#pragma once
#include <string>

namespace platform {

// "Orvandel-20261225-143000" from the local time now; `n` above 1 appends "-n", for a second
// photo in the same second.
std::string photoName(int n = 1);

}  // namespace platform
