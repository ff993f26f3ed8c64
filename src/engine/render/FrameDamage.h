// Which parts of the frame must be drawn again. The frame texture keeps last frame's pixels, so
// a frame whose quads are those of the last one, in the same order, costs nothing, and one where
// a tool moved costs the tool's old and new place. Most frames of the game change a few small
// areas over full-screen layers that stay where they are; the software GL driver's cost is the
// pixels it fills.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/DrawTypes.h"

namespace engine {

// The boxes of a width × height frame to draw again, so that drawing `now` inside them over
// the pixels `before` left gives what drawing `now` everywhere gives. `changed` holds the
// textures whose pixels changed since `before` was drawn (render textures drawn into), with the
// area that changed. At most eight boxes, on a grid of 32-pixel cells; the whole frame when nearly all of it changed.
std::vector<PixelBox> frameDamage(const std::vector<DrawnQuad>& before, const std::vector<DrawnQuad>& now,
                                  const std::unordered_map<uint64_t, TextureArea>& changed, int width, int height);

// The cells of the same grid that `a` or `b` meet, as at most eight boxes: a frame's damage
// joined with the part of an earlier frame not yet drawn. Unlike frameDamage it never widens
// to the whole frame, so that what an earlier frame drew is not drawn again.
std::vector<PixelBox> joinBoxes(const std::vector<PixelBox>& a, const std::vector<PixelBox>& b, int width, int height);

}  // namespace engine
