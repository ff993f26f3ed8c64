#include "engine/assets/Coverage.h"

#include <algorithm>

namespace engine {

namespace {

enum TileKind : uint8_t { kEmpty = 0, kPartial = 1, kSolid = 2 };

// Below this many pixels a picture is drawn as one quad: its tiles would save little.
constexpr int64_t kMinTiledPixels = 128 * 128;

// The tiles [colBegin, colEnd) × [rowBegin, rowEnd) of a grid `tilesX` wide.
struct TileSpan {
    int colBegin, colEnd, rowBegin, rowEnd;
};

// Greedy rectangles over `span`: from each tile not yet taken, as far right as the kind holds,
// then as far down as the whole span does. Few and squarish quads: the driver shades the blocks
// along every edge of a triangle twice, so long thin strips cost more. Tile (0, 0) starts at
// pixel (-shiftX, -shiftY); runs are clipped to [clipX0, clipX1) × [clipY0, clipY1).
std::vector<CoverageRun> greedyRuns(const std::vector<uint8_t>& kind, int tilesX, TileSpan span, int width, int height,
                                    int clipX0, int clipY0, int clipX1, int clipY1, int shiftX = 0, int shiftY = 0) {
    std::vector<CoverageRun> runs;
    const int spanW = span.colEnd - span.colBegin;
    std::vector<bool> taken(size_t(spanW) * size_t(span.rowEnd - span.rowBegin), false);
    auto at = [&](int tx, int ty) { return size_t(ty) * size_t(tilesX) + size_t(tx); };
    auto took = [&](int tx, int ty) {
        return taken[size_t(ty - span.rowBegin) * size_t(spanW) + size_t(tx - span.colBegin)];
    };
    for (int ty = span.rowBegin; ty < span.rowEnd; ++ty) {
        for (int tx = span.colBegin; tx < span.colEnd; ++tx) {
            const uint8_t k = kind[at(tx, ty)];
            if (k == kEmpty || took(tx, ty)) continue;
            int right = tx + 1;
            while (right < span.colEnd && kind[at(right, ty)] == k && !took(right, ty)) ++right;
            int bottom = ty + 1;
            for (; bottom < span.rowEnd; ++bottom) {
                bool whole = true;
                for (int x = tx; x < right && whole; ++x) whole = kind[at(x, bottom)] == k && !took(x, bottom);
                if (!whole) break;
            }
            for (int y = ty; y < bottom; ++y)
                for (int x = tx; x < right; ++x)
                    taken[size_t(y - span.rowBegin) * size_t(spanW) + size_t(x - span.colBegin)] = true;
            const CoverageRun run{std::max(clipX0, tx * kCoverageTile - shiftX),
                                  std::max(clipY0, ty * kCoverageTile - shiftY),
                                  std::min({width, clipX1, right * kCoverageTile - shiftX}),
                                  std::min({height, clipY1, bottom * kCoverageTile - shiftY}), k == kSolid};
            if (run.x0 < run.x1 && run.y0 < run.y1) runs.push_back(run);
        }
    }
    return runs;
}

}  // namespace

std::vector<CoverageRun> findCoverage(const uint8_t* rgba, int width, int height, int pitch, int originX, int originY) {
    if (!rgba || width <= 0 || height <= 0 || int64_t(width) * height < kMinTiledPixels) return {};
    // Tile (0, 0) starts this far before the kept pixels: on the whole picture's grid.
    const int shiftX = std::max(0, originX) % kCoverageTile, shiftY = std::max(0, originY) % kCoverageTile;
    const int tilesX = (shiftX + width + kCoverageTile - 1) / kCoverageTile;
    const int tilesY = (shiftY + height + kCoverageTile - 1) / kCoverageTile;

    // Per row, the least and the most alpha over each tile's columns and one column either side.
    std::vector<uint8_t> rowMin(size_t(height) * size_t(tilesX)), rowMax(rowMin.size());
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = rgba + size_t(y) * size_t(pitch);
        for (int tx = 0; tx < tilesX; ++tx) {
            const int x0 = std::max(0, tx * kCoverageTile - shiftX - 1),
                      x1 = std::min(width, (tx + 1) * kCoverageTile - shiftX + 1);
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
        const int y0 = std::max(0, ty * kCoverageTile - shiftY - 1),
                  y1 = std::min(height, (ty + 1) * kCoverageTile - shiftY + 1);
        for (int tx = 0; tx < tilesX; ++tx) {
            uint8_t lo = 255, hi = 0;
            for (int y = y0; y < y1; ++y) {
                lo = std::min(lo, rowMin[size_t(y) * size_t(tilesX) + size_t(tx)]);
                hi = std::max(hi, rowMax[size_t(y) * size_t(tilesX) + size_t(tx)]);
            }
            const TileKind k = hi == 0 ? kEmpty : lo == 255 ? kSolid : kPartial;
            kind[size_t(ty) * size_t(tilesX) + size_t(tx)] = k;
            if (k == kPartial) {
                const int left = std::max(0, tx * kCoverageTile - shiftX),
                          top = std::max(0, ty * kCoverageTile - shiftY);
                partialPixels += int64_t(std::min(width, (tx + 1) * kCoverageTile - shiftX) - left) *
                                 (std::min(height, (ty + 1) * kCoverageTile - shiftY) - top);
            }
        }
    }
    // Tiling pays when an eighth of the picture or more needs no blending at all.
    if (partialPixels * 8 > int64_t(width) * height * 7) return {};

    return greedyRuns(kind, tilesX, {0, tilesX, 0, tilesY}, width, height, 0, 0, width, height, shiftX, shiftY);
}

// --- render textures ---

namespace {
// Runs of a render texture never cross a cell of 4 × 4 tiles.
constexpr int kCellTiles = 4;
}  // namespace

SolidTiles::SolidTiles(int width, int height)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      cols_((width_ + kCoverageTile - 1) / kCoverageTile),
      rows_((height_ + kCoverageTile - 1) / kCoverageTile),
      tiles_(size_t(cols_) * size_t(rows_), 0),
      cellCols_((cols_ + kCellTiles - 1) / kCellTiles),
      cells_(size_t(cellCols_) * size_t((rows_ + kCellTiles - 1) / kCellTiles)),
      cellStale_(cells_.size(), true) {}

void SolidTiles::clear(bool opaque) {
    std::fill(tiles_.begin(), tiles_.end(), uint8_t(opaque ? 1 : 0));
    solid_ = opaque ? tiles_.size() : 0;
    std::fill(cellStale_.begin(), cellStale_.end(), true);
    runsStale_ = true;
}

void SolidTiles::spoil(int x0, int y0, int x1, int y1) {
    // A tile is solid when its pixels and the drawing's filter margin around them are (one
    // pixel: kFilterMargin of render/DrawTypes.h): spoil that much further.
    constexpr int kMargin = 1;
    x0 -= kMargin, y0 -= kMargin, x1 += kMargin, y1 += kMargin;
    if (solid_ == 0 || x1 <= 0 || y1 <= 0 || x0 >= width_ || y0 >= height_ || x0 >= x1 || y0 >= y1) return;
    const int c0 = std::max(0, x0 / kCoverageTile), r0 = std::max(0, y0 / kCoverageTile);
    const int c1 = std::min(cols_ - 1, (x1 - 1) / kCoverageTile), r1 = std::min(rows_ - 1, (y1 - 1) / kCoverageTile);
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            uint8_t& t = tiles_[size_t(r) * size_t(cols_) + size_t(c)];
            if (!t) continue;
            t = 0;
            --solid_;
            cellStale_[size_t(r / kCellTiles) * size_t(cellCols_) + size_t(c / kCellTiles)] = true;
            runsStale_ = true;
        }
    }
}

const std::vector<CoverageRun>& SolidTiles::runs(int x0, int y0, int x1, int y1) {
    if (x0 != cutX0_ || y0 != cutY0_ || x1 != cutX1_ || y1 != cutY1_) {
        cutX0_ = x0, cutY0_ = y0, cutX1_ = x1, cutY1_ = y1;
        std::fill(cellStale_.begin(), cellStale_.end(), true);
        runsStale_ = true;
    }
    if (!runsStale_) return runs_;
    std::vector<uint8_t> kind(tiles_.size(), kEmpty);
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < cols_; ++c) {
            const bool inside = c * kCoverageTile < x1 && (c + 1) * kCoverageTile > x0 && r * kCoverageTile < y1 &&
                                (r + 1) * kCoverageTile > y0;
            const size_t i = size_t(r) * size_t(cols_) + size_t(c);
            if (inside) kind[i] = tiles_[i] ? kSolid : kPartial;
        }
    runs_.clear();
    for (size_t i = 0; i < cells_.size(); ++i) {
        if (cellStale_[i]) {
            const int col = int(i % size_t(cellCols_)) * kCellTiles, row = int(i / size_t(cellCols_)) * kCellTiles;
            const TileSpan span{col, std::min(cols_, col + kCellTiles), row, std::min(rows_, row + kCellTiles)};
            cells_[i] = greedyRuns(kind, cols_, span, width_, height_, x0, y0, x1, y1);
            cellStale_[i] = false;
        }
        runs_.insert(runs_.end(), cells_[i].begin(), cells_[i].end());
    }
    runsStale_ = false;
    return runs_;
}

}  // namespace engine
