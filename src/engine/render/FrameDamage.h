// Which parts of the frame must be drawn again. The frame texture keeps last frame's pixels, so
// a frame whose quads are those of the last one, in the same order, costs nothing, and one where
// a tool moved costs the tool's old and new place. Most frames of the game change a few small
// areas over full-screen layers that stay where they are; the software GL driver's cost is the
// pixels it fills.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/Node.h"

namespace engine {

// Pixels [x0, x1) × [y0, y1), origin top left.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    int64_t area() const { return empty() ? 0 : int64_t(x1 - x0) * int64_t(y1 - y0); }
    bool intersects(const PixelBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    PixelBox unite(const PixelBox& o) const;
    PixelBox intersect(const PixelBox& o) const;
    bool operator==(const PixelBox&) const = default;
};

// Part of a texture, in texture coordinates (0..1, origin top left).
struct TextureArea {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    TextureArea unite(const TextureArea& o) const;
};

struct QuadVertex {
    float x, y;  // in the target's pixels, origin top left
    uint8_t r, g, b, a;
    float u, v;
};

// One quad drawn into the frame, as the renderer queued it: corners bottom-left, bottom-right,
// top-left, top-right.
struct DrawnQuad {
    const void* texture = nullptr;  // the backend handle, for drawing it again
    uint64_t textureSerial = 0;     // the picture's identity (handles are reused)
    BlendFunc blend;
    bool replaces = false;  // drawn without blending
    // Drawn one texel to a pixel, unturned, corners on pixel corners: every pixel's centre is a
    // texel's centre. Sampled without filtering, it gives the picture's texels exactly, and any
    // part of it cut at whole pixels draws those pixels as the whole quad does.
    bool texelExact = false;
    QuadVertex v[4];
    PixelBox bounds;  // every pixel the quad can touch

    // Bounds from the corners, one pixel wider each way for filtering at the edges.
    void computeBounds();
    // Pixels the quad surely paints over with opaque ones: inside an axis-aligned quad drawn
    // without blending. Empty for any other.
    PixelBox solidPixels() const;
    bool sameAs(const DrawnQuad& o) const;
};

// The boxes of a width × height frame to draw again, so that drawing `now` inside them over
// the pixels `before` left gives what drawing `now` everywhere gives. `changed` holds the
// textures whose pixels changed since `before` was drawn (render textures drawn into), with the
// area that changed. At most eight boxes, on a grid of 32-pixel cells; the whole frame when nearly all of it changed.
std::vector<PixelBox> frameDamage(const std::vector<DrawnQuad>& before, const std::vector<DrawnQuad>& now,
                                  const std::unordered_map<uint64_t, TextureArea>& changed, int width, int height);

// A quad to draw in a box: all of it, or only `part` of it (pixels) where the rest lies under
// solid quads drawn later.
struct ShownQuad {
    size_t index = 0;
    PixelBox part;  // empty: the whole quad
    bool operator==(const ShownQuad&) const = default;
};

// Which of `quads`, in order, show in `box`: those that meet it and are not wholly under quads
// drawn later that paint opaque pixels there. A texel-exact quad partly under them (a
// background under a dressed character, a layer under a dress) is cut around the cells of 16
// pixels they hide, so that the driver does not fill those pixels twice. `boxCovered` tells whether such quads cover
// all of the box, so that nothing drawn before them, nor the black beneath, shows anywhere in it.
std::vector<ShownQuad> quadsShownIn(const std::vector<DrawnQuad>& quads, const PixelBox& box, bool& boxCovered);

// `part` (whole pixels inside it) of an axis-aligned quad, showing the texels it showed there.
DrawnQuad partOfQuad(const DrawnQuad& quad, const PixelBox& part);

}  // namespace engine
