// The drawing value types' own arithmetic.
#include "engine/render/DrawTypes.h"

#include <algorithm>
#include <cmath>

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

PixelBox pixelsAround(const float (&xs)[4], const float (&ys)[4]) {
    const auto [xMin, xMax] = std::minmax_element(xs, xs + 4);
    const auto [yMin, yMax] = std::minmax_element(ys, ys + 4);
    // Far outside any frame: keeps the conversion to int defined for wild coordinates.
    auto clampToInt = [](float f) { return int(std::clamp(f, -1.0e6f, 1.0e6f)); };
    return PixelBox{clampToInt(std::floor(*xMin)), clampToInt(std::floor(*yMin)), clampToInt(std::ceil(*xMax)),
                    clampToInt(std::ceil(*yMax))}
        .widened(kFilterMargin);
}

namespace {
bool sameVertex(const QuadVertex& a, const QuadVertex& b) {
    return a.x == b.x && a.y == b.y && a.u == b.u && a.v == b.v && a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
}  // namespace

void DrawnQuad::computeBounds() {
    const float xs[4] = {v[0].x, v[1].x, v[2].x, v[3].x}, ys[4] = {v[0].y, v[1].y, v[2].y, v[3].y};
    bounds = pixelsAround(xs, ys);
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

}  // namespace engine
