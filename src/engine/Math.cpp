// Geometry helpers: lengths, rectangle tests, affine products and bounds.
#include "engine/Math.h"

#include <algorithm>
#include <cmath>

namespace engine {

const Color3B Color3B::WHITE{255, 255, 255};
const Color3B Color3B::BLACK{0, 0, 0};

float Vec2::length() const {
    return std::sqrt(x * x + y * y);
}

bool Rect::containsPoint(Vec2 p) const {
    if (size.width <= 0 || size.height <= 0) return false;
    // Edges count as inside: a 10 by 10 rectangle at the origin contains (10, 10).
    return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
}

bool Rect::intersectsRect(const Rect& o) const {
    if (size.width <= 0 || size.height <= 0 || o.size.width <= 0 || o.size.height <= 0) return false;
    // Rectangles that only touch also intersect: spans 0 to 10 and 10 to 20 share the edge at 10.
    return !(getMaxX() < o.getMinX() || o.getMaxX() < getMinX() || getMaxY() < o.getMinY() || o.getMaxY() < getMinY());
}

Affine Affine::operator*(const Affine& o) const {
    Affine r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    // The other transform's translation passes through this one's linear part before this
    // translation is added: scale 2 with tx 5, times a shift of 3, gives 2 * 3 + 5 = 11.
    r.tx = a * o.tx + c * o.ty + tx;
    r.ty = b * o.tx + d * o.ty + ty;
    return r;
}

Affine Affine::inverse() const {
    const float det = a * d - b * c;
    // A node squashed to nothing has no inverse; every point then maps onto its origin
    // instead of producing infinities in hit tests.
    if (det == 0 || !std::isfinite(det)) return Affine{0, 0, 0, 0, 0, 0};
    const float inv = 1.0f / det;
    Affine r;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    // The translation is undone through the inverted linear part: scale 2 with tx 10 has det 4, so
    // tx becomes -20 * 0.25 = -5.
    r.tx = (c * ty - d * tx) * inv;
    r.ty = (b * tx - a * ty) * inv;
    return r;
}

Rect Affine::applyToRect(const Rect& r) const {
    const Vec2 p[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                       apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
    // Rotation or mirroring can make any corner the extreme one, so all four are compared. A
    // quarter turn (b = 1, c = -1) takes a 4 by 2 rectangle at the origin to Rect(-2, 0, 2, 4).
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace engine
