// A move of any length makes at most a frame's worth of stamps: a segment longer than the
// design frame's diagonal is cut to it at the finger's end, so a wild event cannot allocate
// a stamp per point of a distance no screen has, and the part on the screen is still wiped.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "BeardCleanDriver.h"
#include "engine/RenderTexture.h"
#include "platform/qa/TestHost.h"
#include "screens/grooming/BeardCleanView.h"

using engine::Vec2;

namespace {

// 768 × 1024 design points: the longest move a finger on the picture can make.
constexpr size_t kFrameDiagonal = 1280;
const Vec2 OFFSET{-10, 80};  // the brush's stamp offset

uint8_t alphaAt(const std::vector<uint8_t>& pixels, Vec2 p) {
    const int x = int(p.x), y = 1023 - int(p.y);
    return pixels[(size_t(y) * 768 + size_t(x)) * 4 + 3];
}

TEST(ScratchOffFarMove, AMoveFromOrToFarAwayMakesAtMostAFramesWorthOfStamps) {
    qa::TestHost host;
    beardclean::Driver drive{host};
    BeardCleanView* view = drive.open();
    view->bgSprite->stopAllActions();
    drive.clearLeaves();
    const Vec2 home = drive.toolAt(0);
    drive.down(home);
    ASSERT_EQ(view->toolState, 1);
    const Vec2 onScreen{300, 500};
    drive.glide(home, onScreen, 40);

    // Out to a point a hundred thousand points away, in the picture's points as a script's `move`.
    const float far = 100000;
    host.move(far, far);
    host.frames(1);
    ASSERT_EQ(view->toolState, 1);
    EXPECT_LE(view->scratch.stampSprites.size(), kFrameDiagonal);
    EXPECT_GE(view->scratch.stampSprites.size(), kFrameDiagonal - 1) << "cut to the diagonal, not dropped";

    // And back: the stamps reach from the finger towards the far point, across the screen
    // (where the way out, cut at its far end, left the snapshot as it was).
    const Vec2 farInLayer = view->convertToNodeSpace(Vec2(far, far));
    const Vec2 along = (farInLayer - onScreen) * (1.0f / farInLayer.distance(onScreen));
    auto alphaAlong = [&](float s) {
        return alphaAt(view->scratchTexture->readPixels(), onScreen + along * s + OFFSET);
    };
    for (float s = 50; s <= 300; s += 50) ASSERT_EQ(alphaAlong(s), 255) << s << " points along";
    drive.move(onScreen);
    ASSERT_EQ(view->toolState, 1);
    EXPECT_LE(view->scratch.stampSprites.size(), kFrameDiagonal);
    for (float s = 0; s <= 300; s += 50) EXPECT_EQ(alphaAlong(s), 0) << "not wiped " << s << " points along";
}

}  // namespace
