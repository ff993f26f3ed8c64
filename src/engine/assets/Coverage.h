// Where a picture can be seen through: which parts of it are empty, which are solid and which
// are neither, on a grid of 16-pixel tiles. The styling screens stack many layers that are
// mostly transparent inside their bounds; drawing only the tiles that hold something, and the
// solid ones without blending, is what keeps such a stack affordable in a software GL driver.
#pragma once
#include <cstddef>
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
// the picture is small, or nearly every tile is partly transparent. The pixels may be the part
// of a larger picture kept at (`originX`, `originY`) of it (a trimmed picture): the tiles lie on
// the whole picture's grid, so that a picture drawn at whole pixels has every run edge on the
// driver's 4-pixel blocks (an edge across a block has that block shaded for both quads).
std::vector<CoverageRun> findCoverage(const uint8_t* rgba, int width, int height, int pitch, int originX = 0,
                                      int originY = 0);

// What of a render texture is surely opaque, tile by tile. All of it is after a clear to an
// opaque colour; a tile stops being so once something that can lower alpha is drawn within a
// pixel of it. Its runs are the solid tiles and, as partly transparent, the other tiles of the
// part drawn into, cut cell by cell (4 × 4 tiles each): erasing a spot cuts again only the
// cells it touches, so the rest of the texture keeps its quads from frame to frame.
class SolidTiles {
public:
    SolidTiles(int width, int height);
    void clear(bool opaque);
    // Pixels [x0, x1) × [y0, y1), origin top left, may now be see-through.
    void spoil(int x0, int y0, int x1, int y1);
    bool anySolid() const { return solid_ > 0; }
    // The runs over the part drawn into, [x0, x1) × [y0, y1).
    const std::vector<CoverageRun>& runs(int x0, int y0, int x1, int y1);

private:
    int width_, height_, cols_, rows_;
    std::vector<uint8_t> tiles_;  // 1: solid
    size_t solid_ = 0;
    // Each cell's runs as last cut, and the drawn part they were cut for.
    int cellCols_;
    std::vector<std::vector<CoverageRun>> cells_;
    std::vector<bool> cellStale_;
    int cutX0_ = 0, cutY0_ = 0, cutX1_ = 0, cutY1_ = 0;
    std::vector<CoverageRun> runs_;
    bool runsStale_ = true;
};

}  // namespace engine
