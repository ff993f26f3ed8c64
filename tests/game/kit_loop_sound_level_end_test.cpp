// The kit's owned loop and its pick bursts, on the beard-cleaning screen: a second start stops
// the first loop, the screen's end stops its loop, and a burst goes once it has played out.
// The done button's way out, popup open or closed, is a table over every screen in
// done_with_popup_test.cpp.
#include <gtest/gtest.h>

#include "BeardCleanDriver.h"
#include "engine/Audio.h"
#include "kit/LevelEnd.h"
#include "kit/LoopSound.h"
#include "platform/qa/TestHost.h"
#include "screens/grooming/BeardCleanView.h"

using engine::Audio;

namespace {

class KitLevelTest : public ::testing::Test {
protected:
    void SetUp() override { view = drive.open(); }

    qa::TestHost host{qa::HostOptions{.renderer = false}};
    beardclean::Driver drive{host};
    BeardCleanView* view = nullptr;
};

TEST_F(KitLevelTest, LoopSoundSecondStartStopsTheFirstAndDestructionStopsTheLast) {
    unsigned first = 0, second = 0;
    {
        kit::LoopSound loop;
        first = loop.start("spa_shower.mp3");
        ASSERT_TRUE(Audio::getInstance().isEffectPlaying(first));
        second = loop.start("spa_shower.mp3");
        EXPECT_NE(second, first);
        EXPECT_FALSE(Audio::getInstance().isEffectPlaying(first));
        EXPECT_TRUE(Audio::getInstance().isEffectPlaying(second));
        EXPECT_EQ(loop.id(), second);
        loop.stop();
        EXPECT_FALSE(Audio::getInstance().isEffectPlaying(second));
        EXPECT_EQ(loop.id(), 0u);
        second = loop.start("spa_shower.mp3");
    }
    EXPECT_FALSE(Audio::getInstance().isEffectPlaying(second));
}

TEST_F(KitLevelTest, ReplacingTheSceneStopsTheScreensShowerLoop) {
    drive.passIntro();
    view->toolSprites[2]->setOpacity(255);  // the shower usable; its steps are played elsewhere
    drive.down(drive.toolAt(2));
    const unsigned id = view->showerSoundId;
    ASSERT_TRUE(Audio::getInstance().isEffectPlaying(id));
    ASSERT_TRUE(host.showScene("Main_screen"));
    host.frames(1);
    EXPECT_FALSE(Audio::getInstance().isEffectPlaying(id));
}

}  // namespace

namespace {

// Each styling pick makes a new burst; a burst that has played out goes, so a child picking
// for an hour does not keep hundreds of idle particle systems.
TEST_F(KitLevelTest, APickBurstGoesOnceItHasPlayedOut) {
    const size_t before = view->getChildrenCount();
    for (int pick = 0; pick < 20; ++pick) {
        kit::pickSuccess(view, {384, 512}, 3);
        host.advance(0.1);
    }
    EXPECT_GT(view->getChildrenCount(), before);
    host.advance(10.0);
    EXPECT_EQ(view->getChildrenCount(), before);
}

}  // namespace
