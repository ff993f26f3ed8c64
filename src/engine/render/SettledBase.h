// The settled base: the frame's first quads, once they have stayed as they are for a while (the
// background and the layers stacked on it), drawn once into a frame-sized texture of their own.
// A box of the frame is then drawn from that copy and the quads after them only, one copied
// pixel for however many layers lie beneath. This class keeps the count of what has settled and
// what the base holds; the renderer owns the texture and draws into it what it is told to.
#pragma once
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/DrawTypes.h"

namespace engine {

class SettledBase {
public:
    // Frames the first quads must stay as they are before they are drawn into the base: a layer
    // that changes every few frames (a blink, a stepped animation) is not drawn twice a frame.
    static constexpr uint32_t kSettleFrames = 8;
    // The base pays when the quads it holds fill at least this many frames' worth of pixels: a
    // background alone costs what copying the base costs.
    static constexpr double kMinBaseDepth = 1.5;
    // The base is drawn a band of rows a frame, so that no frame pays for drawing the whole stack
    // twice; quads settling over a base in use that fill no more than a band are drawn at once.
    static constexpr int kBaseBands = 4;

    SettledBase(int frameWidth, int frameHeight);

    // What to draw into the base this frame: quads [from, to) of the frame's, clipped to `rows`,
    // on black when `from` is 0, else over the quads before them, which it holds.
    struct Draw {
        size_t from = 0, to = 0;
        PixelBox rows;
    };
    // Called once a frame with the frame's quads, the last frame's and the textures drawn into
    // since: counts what has settled, gives the base up if a quad it holds has changed, and says
    // what to draw into it (to == 0: nothing). Once the drawing is done, call drawn().
    Draw advance(const std::vector<DrawnQuad>& now, const std::vector<DrawnQuad>& last,
                 const std::unordered_map<uint64_t, TextureArea>& changed);
    void drawn(const Draw& draw);
    // How many of the frame's first quads the base holds (0: none: the frame draws them all).
    size_t heldQuads() const { return held_; }
    // Whether this frame drew a band of a base not yet drawn from.
    bool bandDrawn() const { return bandDrawn_; }
    // A base being drawn or held is of no use any more (a scene switch, the texture gone).
    void drop();
    // Also forgets how long each quad has stayed: nothing settles before kSettleFrames more.
    void reset();

    // The quad that draws the base's texture over the whole frame, texel for texel, without
    // blending: it holds the frame's pixels as they were after its quads, black beneath.
    DrawnQuad quadOver(GpuTexture* texture) const;

private:
    int width_, height_, bandRows_;
    size_t held_ = 0;
    std::vector<uint32_t> unchangedFor_;  // of each last-frame quad: frames it and all before it have stayed
    // The base being drawn, a band of rows a frame: it will hold quads [0, to), and its bands
    // not yet drawn hold [0, from). Not drawn from meanwhile; `to` is 0 when none is.
    struct Build {
        size_t from = 0, to = 0;
        int bandsDrawn = 0;
    } build_;
    bool bandDrawn_ = false;
};

}  // namespace engine
