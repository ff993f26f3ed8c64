// The window around the frame. The frame is fitted whole and centred (fitFrame), and the space
// it leaves (beside it, or above and below) shows the screen's background going on: the edge of
// its full-frame background picture, blurred, drawn outward to the window's sides and a little
// shaded, so that the wall and the floor run on while the picture itself stays sharp and
// unstretched, and the eye still sees where it ends.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/View.h"
#include "engine/render/Backend.h"

namespace engine {

class Backdrop {
public:
    explicit Backdrop(RenderBackend& backend, int frameWidth, int frameHeight);
    ~Backdrop();
    Backdrop(const Backdrop&) = delete;
    Backdrop& operator=(const Backdrop&) = delete;

    // How much the margins darken the blurred background (255: not at all), at the frame's
    // edge and at the window's.
    static constexpr uint8_t kShade = 224, kOuterShade = 176;

    // The background among a frame's quads (in drawing order): the first opaque one that covers
    // the whole frame, or null (then the frame itself stands in).
    static const DrawnQuad* backgroundOf(const std::vector<DrawnQuad>& quads, int frameWidth, int frameHeight);

    // After a frame: the background is blurred at once if it is not the one blurred last (its
    // texture may be gone by the time the window is drawn). Without one the frame stands in,
    // blurred when the window is next drawn, again after each frame that changed it.
    void noteFrame(const DrawnQuad* background, bool frameChanged);
    // Draws the window into the current target, `width` × `height` pixels: the margins, then
    // `frame` in its fitted place. Leaves the backend's target where it was.
    void drawWindow(GpuTexture* frame, GpuTexture* target, int width, int height);
    // The window's quads beside the frame: the margins, each a shaded strip of the blurred
    // picture's edge (texture coordinates 0..1 of it), in window pixels. Empty when the frame
    // fills the window.
    static std::vector<QuadVertex> marginQuads(const FrameFit& fit, int width, int height);
    // Forgets the blurred picture (a scene switch takes its source away): blurred again when
    // next needed, into the same textures.
    void drop();

private:
    bool makeLevels();
    void destroyLevels();
    // Blurs `source` (corners in frame pixels) into the levels, halving at each; the first
    // halving samples the nearest texel with `nearest`.
    void blur(GpuTexture* source, const QuadVertex (&corners)[4], bool nearest);
    void blurFrame(GpuTexture* frame);

    RenderBackend& backend_;
    int frameWidth_, frameHeight_;
    // The halvings of the blurred picture, biggest first; the last one is drawn in the margins.
    std::vector<GpuTexture*> levels_;
    bool blurred_ = false;       // the levels hold the current source
    bool frameStandsIn_ = true;  // no background: the frame is the source
    DrawnQuad source_;           // the background blurred last
};

}  // namespace engine
