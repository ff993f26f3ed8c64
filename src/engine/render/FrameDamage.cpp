#include "engine/render/FrameDamage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

PixelBox PixelBox::unite(const PixelBox& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

PixelBox PixelBox::intersect(const PixelBox& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

TextureArea TextureArea::unite(const TextureArea& o) const {
    return {std::min(u0, o.u0), std::min(v0, o.v0), std::max(u1, o.u1), std::max(v1, o.v1)};
}

namespace {

PixelBox boxAround(const float (&xs)[4], const float (&ys)[4]) {
    const auto [xMin, xMax] = std::minmax_element(xs, xs + 4);
    const auto [yMin, yMax] = std::minmax_element(ys, ys + 4);
    // Far outside any frame: keeps the conversion to int defined for wild coordinates.
    auto clampToInt = [](float f) { return int(std::clamp(f, -1.0e6f, 1.0e6f)); };
    return {clampToInt(std::floor(*xMin)) - 1, clampToInt(std::floor(*yMin)) - 1, clampToInt(std::ceil(*xMax)) + 1,
            clampToInt(std::ceil(*yMax)) + 1};
}

bool sameVertex(const QuadVertex& a, const QuadVertex& b) {
    return a.x == b.x && a.y == b.y && a.u == b.u && a.v == b.v && a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

uint64_t hashOf(const DrawnQuad& q) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    };
    mix(&q.textureSerial, sizeof q.textureSerial);
    for (const QuadVertex& v : q.v) {
        mix(&v.x, sizeof v.x);
        mix(&v.y, sizeof v.y);
        mix(&v.u, sizeof v.u);
        mix(&v.v, sizeof v.v);
    }
    return h;
}

// Where a changed part of the quad's texture lands in the frame. The corners run
// bottom-left (u0, vBottom), bottom-right (u1, vBottom), top-left (u0, vTop), top-right
// (u1, vTop), so the quad maps texture coordinates to the frame affinely.
PixelBox changedPart(const DrawnQuad& q, const TextureArea& area) {
    const QuadVertex &bl = q.v[0], &br = q.v[1], &tl = q.v[2], &tr = q.v[3];
    const float du = br.u - bl.u, dv = bl.v - tl.v;
    if (std::fabs(du) < 1e-9f || std::fabs(dv) < 1e-9f) return q.bounds;  // one texel stretched: all of it
    const float uLo = std::min(bl.u, br.u), uHi = std::max(bl.u, br.u);
    const float vLo = std::min(tl.v, bl.v), vHi = std::max(tl.v, bl.v);
    const float u0 = std::max(area.u0, uLo), u1 = std::min(area.u1, uHi);
    const float v0 = std::max(area.v0, vLo), v1 = std::min(area.v1, vHi);
    if (u1 < u0 || v1 < v0) return {};
    float xs[4], ys[4];
    const float us[4] = {u0, u1, u0, u1}, vs[4] = {v0, v0, v1, v1};
    for (int i = 0; i < 4; ++i) {
        const float s = (us[i] - tl.u) / du, t = (vs[i] - tl.v) / dv;
        xs[i] = tl.x + s * (tr.x - tl.x) + t * (bl.x - tl.x);
        ys[i] = tl.y + s * (tr.y - tl.y) + t * (bl.y - tl.y);
    }
    return boxAround(xs, ys).intersect(q.bounds);
}

// Damage is gathered on a grid of cells, so that a burst of a hundred particles costs what the
// cells it touches cost, then read back as rectangles: runs of marked cells along a row, stacked
// with the same run in the rows below. The cheapest pairs merge until at most `kMaxBoxes` are
// left: a box costs a pass over every quad it meets.
constexpr int kCell = 32;
constexpr size_t kMaxBoxes = 8;

class DamageGrid {
public:
    DamageGrid(int width, int height)
        : width_(width),
          height_(height),
          columns_((width + kCell - 1) / kCell),
          rows_((height + kCell - 1) / kCell),
          marked_(size_t(columns_) * size_t(rows_), false) {}

    void mark(const PixelBox& box) {
        const PixelBox b = box.intersect({0, 0, width_, height_});
        if (b.empty()) return;
        for (int row = b.y0 / kCell; row <= (b.y1 - 1) / kCell; ++row)
            for (int column = b.x0 / kCell; column <= (b.x1 - 1) / kCell; ++column)
                marked_[size_t(row) * size_t(columns_) + size_t(column)] = true;
    }

    std::vector<PixelBox> boxes() const {
        std::vector<PixelBox> done, open;  // open: boxes that may still grow downwards
        for (int row = 0; row < rows_; ++row) {
            std::vector<PixelBox> runs;
            for (int column = 0; column < columns_;) {
                if (!marked_[size_t(row) * size_t(columns_) + size_t(column)]) {
                    ++column;
                    continue;
                }
                const int first = column;
                while (column < columns_ && marked_[size_t(row) * size_t(columns_) + size_t(column)]) ++column;
                runs.push_back({first * kCell, row * kCell, std::min(column * kCell, width_),
                                std::min((row + 1) * kCell, height_)});
            }
            std::vector<PixelBox> stillOpen;
            for (PixelBox& run : runs) {
                auto above = std::find_if(open.begin(), open.end(), [&](const PixelBox& b) {
                    return b.x0 == run.x0 && b.x1 == run.x1 && b.y1 == run.y0;
                });
                if (above != open.end()) {
                    run.y0 = above->y0;
                    open.erase(above);
                }
                stillOpen.push_back(run);
            }
            done.insert(done.end(), open.begin(), open.end());
            open = std::move(stillOpen);
        }
        done.insert(done.end(), open.begin(), open.end());
        while (done.size() > kMaxBoxes) {
            size_t bi = 0, bj = 1;
            int64_t best = INT64_MAX;
            for (size_t i = 0; i < done.size(); ++i)
                for (size_t j = i + 1; j < done.size(); ++j) {
                    const int64_t extra = done[i].unite(done[j]).area() - done[i].area() - done[j].area();
                    if (extra < best) best = extra, bi = i, bj = j;
                }
            done[bi] = done[bi].unite(done[bj]);
            done.erase(done.begin() + std::ptrdiff_t(bj));
        }
        return done;
    }

private:
    int width_, height_, columns_, rows_;
    std::vector<uint8_t> marked_;
};

}  // namespace

void DrawnQuad::computeBounds() {
    const float xs[4] = {v[0].x, v[1].x, v[2].x, v[3].x}, ys[4] = {v[0].y, v[1].y, v[2].y, v[3].y};
    bounds = boxAround(xs, ys);
}

PixelBox DrawnQuad::solidPixels() const {
    if (!replaces || v[0].y != v[1].y || v[2].y != v[3].y || v[0].x != v[2].x || v[1].x != v[3].x) return {};
    // A pixel is painted when its centre lies inside. The driver snaps corners to 1/256 of a
    // pixel: a centre that close to an edge is not counted on.
    constexpr float kSnap = 1.0f / 128;
    const float x0 = std::min(v[0].x, v[1].x), x1 = std::max(v[0].x, v[1].x);
    const float y0 = std::min(v[0].y, v[2].y), y1 = std::max(v[0].y, v[2].y);
    return {int(std::ceil(x0 - 0.5f + kSnap)), int(std::ceil(y0 - 0.5f + kSnap)),
            int(std::floor(x1 - 0.5f - kSnap)) + 1, int(std::floor(y1 - 0.5f - kSnap)) + 1};
}

bool DrawnQuad::sameAs(const DrawnQuad& o) const {
    if (textureSerial != o.textureSerial || !(blend == o.blend) || replaces != o.replaces || texelExact != o.texelExact)
        return false;
    for (int i = 0; i < 4; ++i)
        if (!sameVertex(v[i], o.v[i])) return false;
    return true;
}

std::vector<PixelBox> frameDamage(const std::vector<DrawnQuad>& before, const std::vector<DrawnQuad>& now,
                                  const std::unordered_map<uint64_t, TextureArea>& changed, int width, int height) {
    const PixelBox frame{0, 0, width, height};
    DamageGrid grid(width, height);
    auto add = [&grid](const PixelBox& b) { grid.mark(b); };

    // The same quads at both ends are the usual case; only the middle needs matching.
    size_t head = 0;
    const size_t shorter = std::min(before.size(), now.size());
    while (head < shorter && before[head].sameAs(now[head])) ++head;
    size_t tail = 0;
    while (tail < shorter - head && before[before.size() - 1 - tail].sameAs(now[now.size() - 1 - tail])) ++tail;

    // In the middle, each new quad is matched with an equal old one that comes after the last
    // match: pixels every matched quad covers see the same quads in the same order. Whatever is
    // left unmatched, old or new, is drawn again where it lies.
    const size_t beforeEnd = before.size() - tail, nowEnd = now.size() - tail;
    std::unordered_map<uint64_t, std::vector<size_t>> waiting;  // hash -> old indices, last first
    for (size_t i = beforeEnd; i-- > head;) waiting[hashOf(before[i])].push_back(i);
    std::vector<bool> matched(before.size(), false);
    size_t lastMatch = head;
    for (size_t n = head; n < nowEnd; ++n) {
        bool found = false;
        auto it = waiting.find(hashOf(now[n]));
        if (it != waiting.end()) {
            std::vector<size_t>& candidates = it->second;
            while (!candidates.empty() && candidates.back() < lastMatch) candidates.pop_back();
            for (size_t k = candidates.size(); k-- > 0 && !found;) {
                const size_t o = candidates[k];
                if (!before[o].sameAs(now[n])) continue;
                matched[o] = found = true;
                lastMatch = o + 1;
                candidates.erase(candidates.begin() + std::ptrdiff_t(k));
            }
        }
        if (!found) add(now[n].bounds);
    }
    for (size_t o = head; o < beforeEnd; ++o)
        if (!matched[o]) add(before[o].bounds);

    // Textures drawn into since: where a quad shows the part that changed.
    if (!changed.empty())
        for (const DrawnQuad& q : now) {
            auto it = changed.find(q.textureSerial);
            if (it != changed.end()) add(changedPart(q, it->second));
        }

    std::vector<PixelBox> boxes = grid.boxes();
    int64_t total = 0;
    for (const PixelBox& b : boxes) total += b.area();
    if (total * 4 >= frame.area() * 3) return {frame};
    return boxes;
}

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
                if (xs[size_t(c)] >= h.x0 && xs[size_t(c) + 1] <= h.x1 && ys[size_t(r)] >= h.y0 && ys[size_t(r) + 1] <= h.y1)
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
        holes.push_back({(cx0 + cells.x0) * kCell, (cy0 + cells.y0) * kCell, (cx0 + cells.x1) * kCell,
                         (cy0 + cells.y1) * kCell});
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
    // Corners bottom-left, bottom-right, top-left, top-right: x runs from v[2] to v[3], y from
    // v[2] to v[0], and so do the texture coordinates.
    const QuadVertex &tl = quad.v[2], &tr = quad.v[3], &bl = quad.v[0];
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
