// The seam between the compositor and whatever puts pixels on a screen: textures, targets, a
// batch of quads, clears, reading pixels back, presenting. The SDL backend (sdl/) is the one
// the game runs on; the compositor decides what to draw and knows nothing of how.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Math.h"
#include "engine/render/DrawTypes.h"

namespace engine {

// How a batch of quads is drawn: all of them from one texture, one way.
struct BatchStyle {
    BlendFunc blend;
    bool replaces = false;  // written without blending (opaque pictures at full alpha, the base)
    bool nearest = false;   // sampled at the nearest texel instead of filtered (texel-exact quads)
    bool operator==(const BatchStyle&) const = default;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    // A width × height RGBA texture: a picture to upload rows into, or (`target`) a target that
    // can be drawn into, cleared to transparent. Null, with one log line, when it cannot be made.
    virtual GpuTexture* createTexture(int width, int height, bool target) = 0;
    // Rows [y, y + rows) of a picture's premultiplied pixels, `pitch` bytes apart.
    virtual void uploadRows(GpuTexture* texture, int y, int rows, const uint8_t* pixels, size_t pitch) = 0;
    virtual void destroyTexture(GpuTexture* texture) = 0;

    // Where the next clears and batches draw: a target texture, or null for the window.
    virtual void setTarget(GpuTexture* target) = 0;
    // Drawing is clipped to `box` of the target until the next setTarget or clip call; null: none.
    virtual void setClip(const PixelBox* box) = 0;
    // Fills `box` of the target (null: all of it) with a premultiplied colour, without blending.
    virtual void fill(const PixelBox* box, Color4B color) = 0;
    // `quadCount` quads of `vertices` (four each, in corner order), from `texture`.
    virtual void drawBatch(GpuTexture* texture, const BatchStyle& style, const QuadVertex* vertices,
                           size_t quadCount) = 0;

    // The pixels of a target (premultiplied RGBA8, rows top to bottom) into `out`, which holds
    // width × height × 4 bytes. False when they cannot be read. Drawing still goes where it went.
    virtual bool readPixels(GpuTexture* target, int width, int height, uint8_t* out) = 0;
    // Shows what was drawn into the window. Without a window nothing is shown.
    virtual void present() = 0;
    // The window's size in pixels as drawn into (on a high-density screen more than its size in
    // points); 0 × 0 without a window.
    virtual void windowSize(int& width, int& height) const = 0;
    // Waits until the driver has drawn everything sent so far.
    virtual void finish() = 0;
    // Has the driver free the storage of textures destroyed since its last draw (it keeps it
    // until then). Drawing still goes where it went.
    virtual void releaseDestroyed() = 0;
    // Whether drawing goes to a window someone sees (false: headless).
    virtual bool hasWindow() const = 0;
};

}  // namespace engine
