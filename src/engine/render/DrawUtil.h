// Small drawing helpers shared by the nodes that draw textured rectangles.
#pragma once
#include "engine/Math.h"
#include "engine/render/Renderer.h"

namespace engine {

// Node colour scaled by opacity, premultiplied: rgb *= opacity / 255, a = opacity.
inline Color4B premultipliedColor(Color3B c, uint8_t opacity, Color4B tint = {255, 255, 255, 255}) {
    const unsigned a = unsigned(opacity) * tint.a / 255u;
    auto ch = [a](unsigned v, unsigned t) { return uint8_t((v * t / 255u) * a / 255u); };
    return Color4B{ch(c.r, tint.r), ch(c.g, tint.g), ch(c.b, tint.b), uint8_t(a)};
}

// Draws `texRect` of `texture` onto `rect` (node space) under `nodeToWorld`. Flips swap the
// texture coordinates, not the corners.
inline void drawTexturedRect(Renderer& renderer, Texture2D* texture, const Rect& texRect, const Rect& rect,
                             const Affine& nodeToWorld, Color4B color, BlendFunc blend, bool flipX = false,
                             bool flipY = false) {
    Vec2 local[4];
    local[kBottomLeft] = {rect.getMinX(), rect.getMinY()};
    local[kBottomRight] = {rect.getMaxX(), rect.getMinY()};
    local[kTopLeft] = {rect.getMinX(), rect.getMaxY()};
    local[kTopRight] = {rect.getMaxX(), rect.getMaxY()};
    if (flipX) {
        std::swap(local[kBottomLeft], local[kBottomRight]);
        std::swap(local[kTopLeft], local[kTopRight]);
    }
    if (flipY) {
        std::swap(local[kBottomLeft], local[kTopLeft]);
        std::swap(local[kBottomRight], local[kTopRight]);
    }
    Vec2 corners[4];
    for (int i = 0; i < 4; ++i) corners[i] = nodeToWorld.apply(local[i]);
    renderer.drawQuad(texture, texRect, corners, color, blend);
}

}  // namespace engine
