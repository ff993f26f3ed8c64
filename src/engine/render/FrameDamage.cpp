#include "engine/render/FrameDamage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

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

// Where a changed part of the quad's texture lands in the frame: in corner order the quad maps
// texture coordinates to the frame affinely.
PixelBox changedPart(const DrawnQuad& q, const TextureArea& area) {
    const QuadVertex &bl = q.v[kBottomLeft], &br = q.v[kBottomRight], &tl = q.v[kTopLeft], &tr = q.v[kTopRight];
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
    return pixelsAround(xs, ys).intersect(q.bounds);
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

std::vector<PixelBox> joinBoxes(const std::vector<PixelBox>& a, const std::vector<PixelBox>& b, int width, int height) {
    DamageGrid grid(width, height);
    for (const PixelBox& box : a) grid.mark(box);
    for (const PixelBox& box : b) grid.mark(box);
    return grid.boxes();
}

}  // namespace engine
