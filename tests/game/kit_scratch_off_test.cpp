// The scratch-off on the real beard-cleaning screen, read back pixel by pixel: the snapshot
// starts opaque, a brush drag punches holes only along its stamped path, the tenth target
// clears it all, and the stroke's stamp counts and hit test follow the finger's moves.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "BeardCleanDriver.h"
#include "engine/Director.h"
#include "engine/Events.h"
#include "engine/RenderTexture.h"
#include "platform/qa/TestHost.h"
#include "screens/grooming/BeardCleanView.h"

using engine::Sprite;
using engine::Vec2;

namespace {

const Vec2 OFFSET{-10, 80};  // the brush's stamp offset

class ScratchOffTest : public ::testing::Test {
protected:
    // The brush usable: the intro gate lifted at once (its timing is tested with the screen)
    // and the four leaves tapped away.
    void SetUp() override {
        view = drive.open();
        view->bgSprite->stopAllActions();
        drive.clearLeaves();
        ASSERT_EQ(view->toolSprites[0]->getOpacity(), 255);
        texture = view->scratchTexture;
    }

    // Alpha of the snapshot under layer point p (the texture covers the layer one pixel a point,
    // rows top to bottom).
    static uint8_t alphaAt(const std::vector<uint8_t>& pixels, Vec2 p) {
        const int x = int(p.x), y = 1023 - int(p.y);
        return pixels[(size_t(y) * 768 + size_t(x)) * 4 + 3];
    }

    // One move event straight into the screen's handler, in layer points: exact distances the
    // window's pixel grid could not give.
    void moveEvent(Vec2 previous, Vec2 current) {
        engine::Touch touch;
        const Vec2 gl = view->convertToWorldSpace(current);
        touch.viewLocation_ = engine::Director::getInstance().convertToUI(gl);
        touch.location_ = gl;
        touch.previous_ = view->convertToWorldSpace(previous);
        view->onTouchMoved(&touch);
    }

    qa::TestHost host;
    beardclean::Driver drive{host};
    BeardCleanView* view = nullptr;
    engine::RenderTexture* texture = nullptr;
};

TEST_F(ScratchOffTest, DragWipesAlongItsPathOnlyAndALiftKeepsTheHoles) {
    const auto before = texture->readPixels();
    for (size_t i = 3; i < before.size(); i += 4) ASSERT_EQ(before[i], 255) << "snapshot not opaque at " << i / 4;

    const Vec2 home = drive.toolAt(0);
    const Vec2 from{200, 600}, to{560, 600};
    drive.down(home);
    ASSERT_EQ(view->toolState, 1);
    // Long finger travels per frame keep the test quick; every move still stamps its whole segment.
    drive.glide(home, from, 40);
    drive.glide(from, to, 40);
    const auto after = texture->readPixels();
    for (float x = from.x; x <= to.x; x += 15) {
        EXPECT_EQ(alphaAt(after, Vec2(x, from.y) + OFFSET), 0) << "not wiped at x " << x;
    }
    // Away from both segments (tray to start, start to end), plus the offset.
    for (Vec2 p : {Vec2{600, 300}, Vec2{650, 900}, Vec2{384, 960}, Vec2{60, 950}, Vec2{384, 560}, Vec2{700, 100}}) {
        EXPECT_EQ(alphaAt(after, p), 255) << "touched at " << p.x << "," << p.y;
    }

    drive.up(to);
    host.advance(0.2);
    EXPECT_EQ(texture->readPixels(), after) << "the lift must keep the partly wiped snapshot";
}

TEST_F(ScratchOffTest, TheTenthTargetClearsTheWholeSnapshot) {
    drive.down(drive.toolAt(0));
    ASSERT_EQ(view->toolState, 1);
    // Each target in turn under the stamp nearest the previous point; areas never wiped remain.
    auto aim = [&](int k) {
        const Vec2 over = view->brushTargets[size_t(k)]->getPosition() - OFFSET;
        moveEvent(over, over + Vec2(3, 0));
    };
    // A stamp's box reaches neighbouring targets; target 8 lies apart, so it is left for last.
    for (int k : {0, 1, 2, 3, 4, 5, 9, 6, 7}) aim(k);
    ASSERT_EQ(view->brushHits, 9);
    EXPECT_EQ(alphaAt(texture->readPixels(), {700, 100}), 255);
    aim(8);
    ASSERT_EQ(view->toolSprites[1]->getOpacity(), 255);
    const auto pixels = texture->readPixels();
    size_t left = 0;
    for (uint8_t v : pixels) left += v != 0;
    EXPECT_EQ(left, 0u) << "bytes not cleared to transparent black";
    EXPECT_EQ(view->scratch.lastStamp, nullptr);
    EXPECT_TRUE(view->scratch.stampSprites.empty());
}

TEST_F(ScratchOffTest, StampCountsAndTheHitTestFollowTheMoves) {
    drive.down(drive.toolAt(0));
    ASSERT_EQ(view->toolState, 1);
    const Vec2 target = view->brushTargets[8]->getPosition();
    const Vec2 over = target - OFFSET;  // a finger here puts a stamp on target 8

    // Before the first segment nothing is counted, though the previous point lies over a target.
    moveEvent(over, over + Vec2(0.5f, 0));
    EXPECT_EQ(view->scratch.lastStamp, nullptr);
    EXPECT_EQ(view->brushHits, 0);

    // 1.5 points: one stamp, at the touch point plus the offset.
    auto pixels = texture->readPixels();
    ASSERT_EQ(alphaAt(pixels, target), 255);
    moveEvent(over + Vec2(1.5f, 0), over);
    ASSERT_EQ(view->scratch.stampSprites.size(), 1u);
    Sprite* stamp = view->scratch.lastStamp;
    ASSERT_EQ(stamp, view->scratch.stampSprites[0].get());
    EXPECT_LT(stamp->getPosition().distance(target), 0.01f);
    EXPECT_EQ(view->brushTargets[8]->getTag(), 1);
    EXPECT_EQ(view->brushHits, 1);
    pixels = texture->readPixels();
    EXPECT_EQ(alphaAt(pixels, target), 0);

    // 1 point or less draws nothing and tests the old stamp again: a target reopened under it
    // counts once more.
    view->brushTargets[8]->setTag(0);
    for (float d : {1.0f, 0.5f, 0.0f}) {
        moveEvent(over, over + Vec2(d, 0));
        EXPECT_EQ(view->scratch.lastStamp, stamp) << d;
        EXPECT_EQ(view->scratch.stampSprites.size(), 1u) << d;
    }
    EXPECT_EQ(view->brushHits, 2);
    EXPECT_EQ(texture->readPixels(), pixels);

    // 300 points: 300 stamps, and only the one nearest the previous point is tested, so a
    // swipe that starts off the beard and ends on target 7 does not count target 7.
    const Vec2 t7 = view->brushTargets[7]->getPosition() - OFFSET;
    const Vec2 start = t7 + Vec2(300.5f, 0);  // clear of 300 whatever the rounding
    moveEvent(start, t7);
    ASSERT_EQ(view->scratch.stampSprites.size(), 300u);
    EXPECT_EQ(view->scratch.lastStamp, view->scratch.stampSprites.back().get());
    EXPECT_LT(view->scratch.lastStamp->getPosition().distance(start + OFFSET), 1.6f);
    EXPECT_EQ(view->brushTargets[7]->getTag(), 0);
    EXPECT_EQ(view->brushHits, 2);
    pixels = texture->readPixels();
    for (float x = 0; x <= 300; x += 25) EXPECT_EQ(alphaAt(pixels, t7 + OFFSET + Vec2(x, 0)), 0) << x;
    // The same swipe back: now the nearest stamp lies on target 7 (and reaches into target 6,
    // 74 points above it).
    moveEvent(t7, start);
    EXPECT_EQ(view->brushTargets[7]->getTag(), 1);
    EXPECT_EQ(view->brushTargets[6]->getTag(), 1);
    EXPECT_EQ(view->brushHits, 4);
}

}  // namespace
