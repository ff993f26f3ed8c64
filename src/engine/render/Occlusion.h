// What is hidden in a box of the frame. A quad wholly under opaque pixels that quads drawn later
// paint is not drawn at all, and a big texel-exact quad partly under them is cut around the
// 16-pixel cells they hide, so that the driver fills no pixel twice where it need not.
#pragma once
#include <cstddef>
#include <vector>

#include "engine/render/DrawTypes.h"

namespace engine {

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
// pixels they hide. `boxCovered` tells whether such quads cover all of the box, so that nothing
// drawn before them, nor the black beneath, shows anywhere in it.
std::vector<ShownQuad> quadsShownIn(const std::vector<DrawnQuad>& quads, const PixelBox& box, bool& boxCovered);

// `part` (whole pixels inside it) of an axis-aligned quad, showing the texels it showed there.
DrawnQuad partOfQuad(const DrawnQuad& quad, const PixelBox& part);

}  // namespace engine
