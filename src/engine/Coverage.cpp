#include "engine/Coverage.h"

#include <algorithm>

namespace engine {

namespace {

enum TileKind : uint8_t { kEmpty = 0, kPartial = 1, kSolid = 2 };

// Below this many pixels a picture is drawn as one quad: its tiles would save little.
constexpr int64_t kMinTiledPixels = 128 * 128;

}  // namespace

std::vector<CoverageRun> findCoverage(const uint8_t* rgba, int width, int height, int pitch) {
    if (!rgba || width <= 0 || height <= 0 || int64_t(width) * height < kMinTiledPixels) return {};
    const int tilesX = (width + kCoverageTile - 1) / kCoverageTile;
    const int tilesY = (height + kCoverageTile - 1) / kCoverageTile;

    // Per row, the least and the most alpha over each tile's columns and one column either side.
    std::vector<uint8_t> rowMin(size_t(height) * size_t(tilesX)), rowMax(rowMin.size());
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = rgba + size_t(y) * size_t(pitch);
        for (int tx = 0; tx < tilesX; ++tx) {
            const int x0 = std::max(0, tx * kCoverageTile - 1), x1 = std::min(width, (tx + 1) * kCoverageTile + 1);
            uint8_t lo = 255, hi = 0;
            for (int x = x0; x < x1; ++x) {
                const uint8_t a = row[size_t(x) * 4 + 3];
                lo = std::min(lo, a);
                hi = std::max(hi, a);
            }
            rowMin[size_t(y) * size_t(tilesX) + size_t(tx)] = lo;
            rowMax[size_t(y) * size_t(tilesX) + size_t(tx)] = hi;
        }
    }

    std::vector<uint8_t> kind(size_t(tilesX) * size_t(tilesY));
    int64_t partialPixels = 0;
    for (int ty = 0; ty < tilesY; ++ty) {
        const int y0 = std::max(0, ty * kCoverageTile - 1), y1 = std::min(height, (ty + 1) * kCoverageTile + 1);
        for (int tx = 0; tx < tilesX; ++tx) {
            uint8_t lo = 255, hi = 0;
            for (int y = y0; y < y1; ++y) {
                lo = std::min(lo, rowMin[size_t(y) * size_t(tilesX) + size_t(tx)]);
                hi = std::max(hi, rowMax[size_t(y) * size_t(tilesX) + size_t(tx)]);
            }
            const TileKind k = hi == 0 ? kEmpty : lo == 255 ? kSolid : kPartial;
            kind[size_t(ty) * size_t(tilesX) + size_t(tx)] = k;
            if (k == kPartial)
                partialPixels += int64_t(std::min(kCoverageTile, width - tx * kCoverageTile)) *
                                 std::min(kCoverageTile, height - ty * kCoverageTile);
        }
    }
    // Tiling pays when an eighth of the picture or more needs no blending at all.
    if (partialPixels * 8 > int64_t(width) * height * 7) return {};

    // Greedy rectangles: from each tile not yet taken, as far right as the kind holds, then as
    // far down as the whole span does. Few and squarish quads: the driver shades the blocks
    // along every edge of a triangle twice, so long thin strips cost nearly double.
    std::vector<CoverageRun> runs;
    std::vector<bool> taken(kind.size(), false);
    auto at = [&](int tx, int ty) { return size_t(ty) * size_t(tilesX) + size_t(tx); };
    for (int ty = 0; ty < tilesY; ++ty) {
        for (int tx = 0; tx < tilesX; ++tx) {
            const uint8_t k = kind[at(tx, ty)];
            if (k == kEmpty || taken[at(tx, ty)]) continue;
            int right = tx + 1;
            while (right < tilesX && kind[at(right, ty)] == k && !taken[at(right, ty)]) ++right;
            int bottom = ty + 1;
            for (; bottom < tilesY; ++bottom) {
                bool whole = true;
                for (int x = tx; x < right && whole; ++x) whole = kind[at(x, bottom)] == k && !taken[at(x, bottom)];
                if (!whole) break;
            }
            for (int y = ty; y < bottom; ++y)
                for (int x = tx; x < right; ++x) taken[at(x, y)] = true;
            runs.push_back({tx * kCoverageTile, ty * kCoverageTile, std::min(width, right * kCoverageTile),
                            std::min(height, bottom * kCoverageTile), k == kSolid});
        }
    }
    return runs;
}

}  // namespace engine
