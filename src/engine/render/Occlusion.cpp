// Which quads show in a box of the frame: hidden quads and the holes cut in big ones.
#include "engine/render/Occlusion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// The box's pixels, each marked once opaque pixels surely cover it. Pixel by pixel: solid
// quads of a tiled picture meet at any fraction of a pixel, and coarser cells cut by such a
// seam would count as uncovered on both sides.
class CoverMask {
public:
    static constexpr int kHoleCell = 16;

    explicit CoverMask(const PixelBox& box)
        : box_(box),
          width_(box.x1 - box.x0),
          cellX0_(floorDiv(box.x0)),
          cellY0_(floorDiv(box.y0)),
          cellColumns_(floorDiv(box.x1 - 1) - cellX0_ + 1) {
        // Reused from box to box, and left all clear after each: a whole frame's mask is most
        // of a MiB, and clearing it all would cost more than what is marked in it.
        thread_local std::vector<uint8_t> storage, cellStorage;
        if (storage.size() < size_t(box.area())) storage.resize(size_t(box.area()), 0);
        marked_ = storage.data();
        cellStorage.assign(size_t(cellColumns_) * size_t(floorDiv(box.y1 - 1) - cellY0_ + 1), 0);
        cells_ = cellStorage.data();
    }
    ~CoverMask() {
        for (const PixelBox& s : marks_)
            for (int y = s.y0; y < s.y1; ++y) std::memset(rowAt(y, s.x0), 0, size_t(s.x1 - s.x0));
    }
    CoverMask(const CoverMask&) = delete;
    CoverMask& operator=(const CoverMask&) = delete;

    void cover(const PixelBox& solid) {
        const PixelBox s = solid.intersect(box_);
        if (s.empty()) return;
        for (int y = s.y0; y < s.y1; ++y) std::memset(rowAt(y, s.x0), 1, size_t(s.x1 - s.x0));
        marks_.push_back(s);
        covered_ = covered_.unite(s);
        // The cells wholly inside: most solid quads are made of whole cells of this grid.
        for (int cy = floorDiv(s.y0 + kHoleCell - 1); (cy + 1) * kHoleCell <= s.y1; ++cy)
            for (int cx = floorDiv(s.x0 + kHoleCell - 1); (cx + 1) * kHoleCell <= s.x1; ++cx) cellAt(cx, cy) = 1;
    }
    // Whether every pixel of `area` inside the box is covered.
    bool hides(const PixelBox& area) const {
        const PixelBox a = area.intersect(box_);
        if (a.empty()) return true;
        for (int y = a.y0; y < a.y1; ++y)
            if (std::memchr(rowAt(y, a.x0), 0, size_t(a.x1 - a.x0))) return false;
        return true;
    }
    // Whether one solid quad covered all of the cell (cx, cy) of the frame's grid. Cells that only
    // several together cover are not counted: most solid quads are made of whole cells of this
    // grid, and a cell missed is only a cell drawn.
    bool hidesCell(int cx, int cy) const { return cellAt(cx, cy) != 0; }
    // Where anything is covered: nothing outside it is.
    const PixelBox& coveredBounds() const { return covered_; }
    // One pass at the end: counting as quads cover it would cost a count of every row they touch.
    bool full() const {
        if (covered_ != box_) return false;
        for (int y = box_.y0; y < box_.y1; ++y)
            if (std::memchr(rowAt(y, box_.x0), 0, size_t(width_))) return false;
        return true;
    }

private:
    static int floorDiv(int v) { return v >= 0 ? v / kHoleCell : -((-v + kHoleCell - 1) / kHoleCell); }
    uint8_t* rowAt(int y, int x) const { return marked_ + size_t(y - box_.y0) * size_t(width_) + size_t(x - box_.x0); }
    uint8_t& cellAt(int cx, int cy) const {
        return cells_[size_t(cy - cellY0_) * size_t(cellColumns_) + size_t(cx - cellX0_)];
    }

    PixelBox box_;
    int width_;
    int cellX0_, cellY0_, cellColumns_;
    uint8_t* marked_;
    uint8_t* cells_;
    std::vector<PixelBox> marks_;
    PixelBox covered_;
};

// Cutting a quad adds up to three quads for each hidden rectangle taken out of it, each of which
// costs the software driver about what a thousand pixels do, and finding the rectangles costs
// time on the main thread: quads of a thousand pixels or more are cut, around at most four
// rectangles of two cells or more. (Measured on the 8-overlay stack: cutting only quads of
// 128 × 128 or more left it 5% slower; more rectangles gained nothing.)
constexpr int64_t kMinCutQuadArea = 32 * 32;
constexpr int kMaxHoles = 4;
constexpr int kMinHoleCells = 2;

// The pixels a texel-exact quad paints: its corners are on pixel corners.
PixelBox exactPixels(const DrawnQuad& q) {
    const float xs[4] = {q.v[0].x, q.v[1].x, q.v[2].x, q.v[3].x}, ys[4] = {q.v[0].y, q.v[1].y, q.v[2].y, q.v[3].y};
    const auto [xMin, xMax] = std::minmax_element(xs, xs + 4);
    const auto [yMin, yMax] = std::minmax_element(ys, ys + 4);
    return {int(std::lround(*xMin)), int(std::lround(*yMin)), int(std::lround(*xMax)), int(std::lround(*yMax))};
}

// The largest rectangle of set cells in a columns × rows grid, row by row over the heights of
// set cells above (a stack of rising heights). Its corners in cells, [x0, x1) × [y0, y1).
PixelBox largestSetRectangle(const std::vector<uint8_t>& set, int columns, int rows) {
    thread_local std::vector<int> height, rising;
    height.assign(size_t(columns) + 1, 0);
    PixelBox best;
    int64_t bestArea = 0;
    for (int row = 0; row < rows; ++row) {
        const uint8_t* line = set.data() + size_t(row) * size_t(columns);
        for (int c = 0; c < columns; ++c) height[size_t(c)] = line[c] ? height[size_t(c)] + 1 : 0;
        rising.clear();
        for (int c = 0; c <= columns; ++c) {  // height[columns] stays 0: empties the stack
            while (!rising.empty() && height[size_t(rising.back())] >= height[size_t(c)]) {
                const int h = height[size_t(rising.back())];
                rising.pop_back();
                const int left = rising.empty() ? 0 : rising.back() + 1;
                if (int64_t(h) * (c - left) > bestArea) {
                    bestArea = int64_t(h) * (c - left);
                    best = {left, row + 1 - h, c, row + 1};
                }
            }
            rising.push_back(c);
        }
    }
    return best;
}

// `whole` less the (disjoint) `holes`, as few rectangles: on the grid their edges make, from
// each piece of it not yet taken, as far right as it is free, then as far down as all of that is.
std::vector<PixelBox> around(const PixelBox& whole, const std::vector<PixelBox>& holes) {
    std::vector<int> xs{whole.x0, whole.x1}, ys{whole.y0, whole.y1};
    for (const PixelBox& h : holes) xs.insert(xs.end(), {h.x0, h.x1}), ys.insert(ys.end(), {h.y0, h.y1});
    for (std::vector<int>* edges : {&xs, &ys}) {
        std::sort(edges->begin(), edges->end());
        edges->erase(std::unique(edges->begin(), edges->end()), edges->end());
    }
    const int columns = int(xs.size()) - 1, rows = int(ys.size()) - 1;
    std::vector<uint8_t> taken(size_t(columns) * size_t(rows), 0);
    auto at = [&](int c, int r) -> uint8_t& { return taken[size_t(r) * size_t(columns) + size_t(c)]; };
    for (const PixelBox& h : holes)
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                if (xs[size_t(c)] >= h.x0 && xs[size_t(c) + 1] <= h.x1 && ys[size_t(r)] >= h.y0 &&
                    ys[size_t(r) + 1] <= h.y1)
                    at(c, r) = 1;
    std::vector<PixelBox> pieces;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            if (at(c, r)) continue;
            int right = c + 1;
            while (right < columns && !at(right, r)) ++right;
            auto rowFree = [&](int y) {
                for (int x = c; x < right; ++x)
                    if (at(x, y)) return false;
                return true;
            };
            int bottom = r + 1;
            while (bottom < rows && rowFree(bottom)) ++bottom;
            for (int y = r; y < bottom; ++y)
                for (int x = c; x < right; ++x) at(x, y) = 1;
            pieces.push_back({xs[size_t(c)], ys[size_t(r)], xs[size_t(right)], ys[size_t(bottom)]});
        }
    return pieces;
}

// The rectangles of cells of `area` (a texel-exact quad's pixels inside the box) that the mask
// hides, biggest first: empty when none is worth cutting around.
std::vector<PixelBox> hiddenRectangles(const CoverMask& mask, const PixelBox& area) {
    constexpr int kCell = CoverMask::kHoleCell;
    const PixelBox searched = area.intersect(mask.coveredBounds());
    if (searched.area() < int64_t(kMinHoleCells) * kCell * kCell) return {};
    // Whole cells of the frame's grid inside the searched part.
    const int cx0 = (searched.x0 + kCell - 1) / kCell, cy0 = (searched.y0 + kCell - 1) / kCell;
    const int columns = searched.x1 / kCell - cx0, rows = searched.y1 / kCell - cy0;
    if (columns <= 0 || rows <= 0) return {};
    thread_local std::vector<uint8_t> hidden;
    hidden.resize(size_t(columns) * size_t(rows));
    int hiddenCells = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            hiddenCells += hidden[size_t(r) * size_t(columns) + size_t(c)] = mask.hidesCell(cx0 + c, cy0 + r);
    if (hiddenCells < kMinHoleCells) return {};
    std::vector<PixelBox> holes;
    while (holes.size() < size_t(kMaxHoles) && hiddenCells >= kMinHoleCells) {
        const PixelBox cells = largestSetRectangle(hidden, columns, rows);
        if (cells.area() < kMinHoleCells) break;
        hiddenCells -= int(cells.area());
        for (int r = cells.y0; r < cells.y1; ++r)
            for (int c = cells.x0; c < cells.x1; ++c) hidden[size_t(r) * size_t(columns) + size_t(c)] = 0;
        holes.push_back(
            {(cx0 + cells.x0) * kCell, (cy0 + cells.y0) * kCell, (cx0 + cells.x1) * kCell, (cy0 + cells.y1) * kCell});
    }
    return holes;
}

}  // namespace

std::vector<ShownQuad> quadsShownIn(const std::vector<DrawnQuad>& quads, const PixelBox& box, bool& boxCovered) {
    std::vector<ShownQuad> shown;
    CoverMask mask(box);
    // From the top down: a quad shows unless what was drawn over it already hides it.
    for (size_t i = quads.size(); i-- > 0;) {
        const DrawnQuad& q = quads[i];
        if (!q.bounds.intersects(box) || mask.hides(q.bounds)) continue;
        const PixelBox painted = q.texelExact ? exactPixels(q).intersect(box) : PixelBox{};
        const std::vector<PixelBox> holes =
            painted.area() >= kMinCutQuadArea ? hiddenRectangles(mask, painted) : std::vector<PixelBox>{};
        if (holes.empty()) {
            shown.push_back({i, {}});
        } else {
            // Pushed in reverse, as everything here, to come out in order.
            std::vector<PixelBox> pieces = around(painted, holes);
            for (auto p = pieces.rbegin(); p != pieces.rend(); ++p) shown.push_back({i, *p});
        }
        const PixelBox solid = q.solidPixels();
        if (solid.intersect(box) == box) {
            // Nothing drawn before it shows: a background filling the box.
            boxCovered = true;
            std::reverse(shown.begin(), shown.end());
            return shown;
        }
        mask.cover(solid);
    }
    std::reverse(shown.begin(), shown.end());
    boxCovered = mask.full();
    return shown;
}

DrawnQuad partOfQuad(const DrawnQuad& quad, const PixelBox& part) {
    // x runs from the top-left corner to the top-right one, y from the top-left to the
    // bottom-left, and so do the texture coordinates.
    const QuadVertex &tl = quad.v[kTopLeft], &tr = quad.v[kTopRight], &bl = quad.v[kBottomLeft];
    auto u = [&](float x) { return tl.u + (x - tl.x) / (tr.x - tl.x) * (tr.u - tl.u); };
    auto v = [&](float y) { return tl.v + (y - tl.y) / (bl.y - tl.y) * (bl.v - tl.v); };
    DrawnQuad cut = quad;
    const float x0 = float(part.x0), x1 = float(part.x1), y0 = float(part.y0), y1 = float(part.y1);
    // Which of the part's edges each corner takes: the quad may be flipped either way.
    const float left = (tl.x <= tr.x) ? x0 : x1, right = (tl.x <= tr.x) ? x1 : x0;
    const float top = (tl.y <= bl.y) ? y0 : y1, bottom = (tl.y <= bl.y) ? y1 : y0;
    const float xs[4] = {left, right, left, right}, ys[4] = {bottom, bottom, top, top};
    for (int k = 0; k < 4; ++k) {
        cut.v[k].x = xs[k];
        cut.v[k].y = ys[k];
        cut.v[k].u = u(xs[k]);
        cut.v[k].v = v(ys[k]);
    }
    cut.computeBounds();
    return cut;
}

}  // namespace engine
