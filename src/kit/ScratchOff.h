// Rubbing something off the character: a full-screen snapshot of the untreated picture lies
// over the live scene (which already shows the treated state), finger strokes stamp holes into
// it, and hidden targets under the strokes count how much of the area the tool has reached.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/Math.h"

namespace engine {
class Node;
class RenderTexture;
class Sprite;
class Touch;
}  // namespace engine

namespace kit {

class ScratchOff {
public:
    ScratchOff();
    ~ScratchOff();
    ScratchOff(const ScratchOff&) = delete;
    ScratchOff& operator=(const ScratchOff&) = delete;

    // Adds the 768 × 1024 texture to `layer` at the centre, at z-order `z`, named "scratchTexture".
    engine::RenderTexture* create(engine::Node* layer, int z = 1);

    // The snapshot: `nodes` drawn one over the other into the texture cleared to opaque white.
    // The layer's tall-screen squeeze is lifted while drawing, so the snapshot lines up unsqueezed.
    void snapshot(engine::Node* layer, const std::vector<engine::Node*>& nodes, float tallYScale = 0.85f);

    // How a level's checkpoints are made; they lie under the picture whatever their opacity.
    struct TargetLook {
        float scale = 1;
        int z = 0;
        uint8_t opacity = 0;
    };

    // The checkpoints the strokes must reach: a sprite of the stamp's image at each of
    // `positions`, on `layer`, named "<field>[i]" and open (tag 0). They are written to
    // `sprites` and are the targets countHits and reset go over.
    void addTargets(engine::Node* layer, std::span<const engine::Vec2> positions, std::span<engine::Sprite*> sprites,
                    const char* field, const TargetLook& look);

    // The GL driver makes its code for each way of drawing the first time that way is used:
    // without its shader cache, the first snapshot and the first stamps cost about 80 ms and
    // 30 ms more in the frames of the first stroke (2 cores). Drawing `nodes` (the snapshot's,
    // hidden ones too) and a stamp of `stampScale` a little, into a small texture of their own,
    // has that done before. A screen calls it once it shows (its pictures are uploaded by then,
    // and the screen before's are gone). The scratch texture is left as it is.
    void warmUp(const std::vector<engine::Node*>& nodes, float stampScale);

    // One stroke segment from a touch move: ⌊d⌋ erasing stamps from the touch point back towards
    // the previous one (d > 1 only), each moved by `stampOffset`. A segment longer than the
    // frame's diagonal (no finger on the screen makes one) is cut to it at the touch point, so
    // no event, however far it jumps, makes more than a frame's worth of stamps.
    void stroke(const engine::Touch& touch, engine::Node* layer, float stampScale, engine::Vec2 stampOffset);

    // Counts the open targets (tag 0) that `lastStamp` overlaps: each becomes tag 1 and adds one
    // to `hitCounter`. Nothing is counted before the first stamp.
    void countHits(int& hitCounter) const;

    // The threshold passed: counter 0, the whole snapshot transparent, every target open again.
    // The last segment's stamps go too, so a later step never counts a stamp of an earlier one.
    void reset(int& hitCounter);

    // The stamps' rotations come from one seedable source, so runs repeat exactly.
    static void seedStampRotation(unsigned seed);

    engine::RenderTexture* scratchTexture = nullptr;
    engine::Vec2 strokePoint, strokePrevPoint;  // in the layer's space
    std::vector<std::unique_ptr<engine::Sprite>> stampSprites;
    engine::Sprite* lastStamp = nullptr;   // null or the last of stampSprites
    std::vector<engine::Sprite*> targets;  // children of the layer, in their creation order

    static constexpr const char* STAMP_IMAGE = "Brush copy.png";
    static constexpr float MAX_STROKE_LENGTH = 1280;  // the 768 × 1024 frame's diagonal
};

}  // namespace kit
