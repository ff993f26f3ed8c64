// Where a picture can be seen through: which parts of it are empty, which are solid and which
// are neither, on a grid of 16-pixel tiles. The styling screens stack many layers that are
// mostly transparent inside their bounds; drawing only the tiles that hold something, and the
// solid ones without blending, is what keeps such a stack affordable in a software GL driver.
#pragma once
#include <cstdint>
#include <vector>

namespace engine {

// Pixels [x0, x1) × [y0, y1) of the picture (origin top left) that are all of one kind:
// solid (`opaque`, every pixel full alpha) or partly transparent. What no run covers is
// transparent. A run's kind also holds one pixel beyond it each way, so a pixel drawn inside
// it with filtering reads only texels of that kind.
struct CoverageRun {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool opaque = false;
    bool operator==(const CoverageRun&) const = default;
};

// Side of the tiles the runs are made of.
constexpr int kCoverageTile = 16;

// The runs of a premultiplied RGBA picture (rows `pitch` bytes apart), tiles merged along rows
// and then down columns where they line up. Empty when tiling gains nothing worth its quads:
// the picture is small, or nearly every tile is partly transparent.
std::vector<CoverageRun> findCoverage(const uint8_t* rgba, int width, int height, int pitch);

}  // namespace engine
