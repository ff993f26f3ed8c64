// The kit's owned loop and the done button's way out, on the beard-cleaning screen that uses
// them: a second start stops the first loop, the screen's end stops its loop, and leaving with
// the pause popup open swaps the ads back before the map appears.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BeardCleanDriver.h"
#include "engine/Audio.h"
#include "kit/LevelEnd.h"
#include "kit/LoopSound.h"
#include "kit/SettingPanel.h"
#include "platform/qa/TestHost.h"
#include "screens/grooming/BeardCleanView.h"

using engine::Audio;

namespace {

class KitLevelTest : public ::testing::Test {
protected:
    void SetUp() override { view = drive.open(); }

    std::vector<std::string> callsSince(size_t mark) const { return host.callsSince(mark); }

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

TEST_F(KitLevelTest, LeaveForMapClosesAnOpenPopupWithItsAdCallsFirst) {
    struct Row {
        bool popupOpen;
        std::vector<std::string> firstCalls;
    };
    for (const Row& row : {Row{true, {"hide_box_ad", "show_banner 1"}}, Row{false, {}}}) {
        SCOPED_TRACE(row.popupOpen);
        view = drive.open();
        host.advance(0.1);
        SettingPanel* panel = view->settingPanel;
        if (row.popupOpen) {
            drive.tap(panel->pauseButton->getPosition());
            ASSERT_TRUE(panel->popupShown);
        }
        const size_t mark = host.journal().size();
        kit::leaveForMap(view, panel, 0.5f);
        host.advance(0.45);
        EXPECT_EQ(host.sceneName(), "BeardCleanView");
        EXPECT_TRUE(callsSince(mark).empty()) << "the ads swap only as the level is left";
        host.advance(0.1);
        ASSERT_EQ(host.sceneName(), "Level_screen");
        // The map asks for its own ads later; what comes first is the popup's close.
        const auto calls = callsSince(mark);
        ASSERT_GE(calls.size(), row.firstCalls.size());
        EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + long(row.firstCalls.size())), row.firstCalls);
        if (!row.popupOpen) {
            for (const auto& c : calls) EXPECT_NE(c, "hide_box_ad");
        }
    }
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
