// The value types of drawing, and the rules every part of the renderer keeps. They are written
// here once; the compositor, the damage and occlusion code and the backends rely on them.
//
// Coordinate spaces
// - Design space: points of the current target, origin bottom left, y up. Nodes draw in it (the
//   frame is 768 × 1024 design points; a render texture's design space is its pixels).
// - Target pixels: origin top left, y down, one unit a pixel of the target. Drawn quads
//   (QuadVertex::x, y) and every PixelBox are in it: y = target height - design y.
// - Texture pixels: origin top left, y down, of the picture (a Rect called texRect or texels);
//   texture coordinates (QuadVertex::u, v, TextureArea) are the same divided by the size of the
//   backend texture, 0..1.
//
// Corner order
// A quad's four corners always run bottom-left, bottom-right, top-left, top-right (the order of
// `Corner`), in design space and in target pixels alike, and its two triangles are
// kQuadTriangles. "Bottom" is the bottom of the picture: texture row texRect's max y.
//
// Filter margin
// A filtered quad may touch the pixels one beyond its corners, and a texel read by filtering
// takes its neighbours a texel each way: every box of pixels or texels that a quad may change
// or read is widened by kFilterMargin.
//
// When a texture's pixels change
// Only when it is drawn into as a target (a render texture between pushTarget and popTarget,
// cleared or drawn on). A picture's pixels never change once uploaded; everything kept about a
// texture (the last frame's quads, the settled base, coverage, solid tiles) stays true until the
// renderer notes it was drawn into, by its serial.
#pragma once
#include <cstdint>

namespace engine {

struct GpuTexture;  // a texture of the backend (Backend.h)
class Texture2D;    // a picture (engine/Texture.h)

// GPU-style blend factors; a blend function is a (source, destination) pair, applied to colour
// and alpha alike.
enum class BlendFactor {
    Zero,
    One,
    SrcColor,
    OneMinusSrcColor,
    DstColor,
    OneMinusDstColor,
    SrcAlpha,
    OneMinusSrcAlpha,
    DstAlpha,
    OneMinusDstAlpha
};

struct BlendFunc {
    BlendFactor src = BlendFactor::One;  // textures are premultiplied
    BlendFactor dst = BlendFactor::OneMinusSrcAlpha;
    constexpr bool operator==(const BlendFunc&) const = default;
    static const BlendFunc ALPHA_PREMULTIPLIED, ADDITIVE, DISABLE;
};
inline constexpr BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{BlendFactor::One, BlendFactor::OneMinusSrcAlpha};
inline constexpr BlendFunc BlendFunc::ADDITIVE{BlendFactor::SrcAlpha, BlendFactor::One};
inline constexpr BlendFunc BlendFunc::DISABLE{BlendFactor::One, BlendFactor::Zero};

// Whether drawing a transparent (all zero, premultiplied) pixel leaves the target unchanged.
constexpr bool transparentIsNoOp(BlendFunc blend) {
    return blend.dst == BlendFactor::One || blend.dst == BlendFactor::OneMinusSrcAlpha ||
           blend.dst == BlendFactor::OneMinusSrcColor;
}

enum Corner { kBottomLeft = 0, kBottomRight = 1, kTopLeft = 2, kTopRight = 3 };
inline constexpr int kQuadTriangles[6] = {kBottomLeft, kBottomRight, kTopLeft, kTopLeft, kBottomRight, kTopRight};

inline constexpr int kFilterMargin = 1;

// Pixels [x0, x1) × [y0, y1) of a target, origin top left.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    int64_t area() const { return empty() ? 0 : int64_t(x1 - x0) * int64_t(y1 - y0); }
    bool intersects(const PixelBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    PixelBox unite(const PixelBox& o) const;
    PixelBox intersect(const PixelBox& o) const;
    PixelBox widened(int by) const { return {x0 - by, y0 - by, x1 + by, y1 + by}; }
    bool operator==(const PixelBox&) const = default;
};

// Every pixel a quad with these corners (target pixels) can touch, filter margin included.
PixelBox pixelsAround(const float (&xs)[4], const float (&ys)[4]);

// Part of a texture, in texture coordinates (0..1, origin top left).
struct TextureArea {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    TextureArea unite(const TextureArea& o) const;
};

struct QuadVertex {
    float x, y;          // target pixels
    uint8_t r, g, b, a;  // premultiplied colour
    float u, v;          // texture coordinates
};

// One quad as the compositor queued it, in corner order.
struct DrawnQuad {
    GpuTexture* texture = nullptr;  // the backend's texture, for drawing it again
    // Of a quad into the frame whose picture was not uploaded yet: the picture, uploaded when a
    // pixel of the quad is drawn (`texture` null until then). Not owned.
    Texture2D* picture = nullptr;
    uint64_t textureSerial = 0;  // the picture's identity (backend textures are reused)
    BlendFunc blend;
    bool replaces = false;  // drawn without blending
    // Drawn one texel to a pixel, unturned, corners on pixel corners: every pixel's centre is a
    // texel's centre. Sampled without filtering, it gives the picture's texels exactly, and any
    // part of it cut at whole pixels draws those pixels as the whole quad does.
    bool texelExact = false;
    QuadVertex v[4];
    PixelBox bounds;  // every pixel the quad can touch

    void computeBounds();
    // Pixels the quad surely paints over with opaque ones: inside an axis-aligned quad drawn
    // without blending. Empty for any other.
    PixelBox solidPixels() const;
    bool sameAs(const DrawnQuad& o) const;
};

}  // namespace engine
