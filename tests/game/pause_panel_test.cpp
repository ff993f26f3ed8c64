// The pause panel embedded in a small squeezed activity layer: opening by button and back key,
// the ad swaps the bridge sees, leaving for the map, and what the open popup ignores.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GateDriver.h"
#include "core/AdsBridge.h"
#include "core/GameState.h"
#include "core/PersistedKeys.h"
#include "core/Settings.h"
#include "engine/Director.h"
#include "kit/Screen.h"
#include "kit/SettingPanel.h"
#include "platform/qa/TestHost.h"

using engine::Node;
using engine::Vec2;

namespace {

// An activity that embeds the panel the way the levels do (z 1000, squeezed on tall screens),
// and counts the touches it sees itself.
class PauseStage : public kit::Screen {
public:
    // Touches only register 0.2 s after the screen starts, so a tap sent earlier is not heard. On
    // a tall screen the layer is also squeezed, so a layer coordinate is not a tap coordinate
    // until it is converted.
    PauseStage() : kit::Screen(kit::ScreenTraits{.touchRegisterDelay = 0.2f, .tallYOffset = 90, .tallYScale = 0.85f}) {}
    static std::unique_ptr<engine::Scene> createScene() { return kit::makeScene<PauseStage>(); }

    bool onTouchBegan(engine::Touch* touch) override {
        // Counted before the base class decides what to do with the touch, so a touch the screen
        // ignores still counts.
        ++touches;
        return kit::Screen::onTouchBegan(touch);
    }

    SettingPanel* panel = nullptr;
    int touches = 0;

protected:
    bool buildContent() override {
        auto p = std::make_unique<SettingPanel>();
        if (!p->init()) return false;
        // The layer takes ownership here; `panel` is only a borrowed pointer, good for as long as
        // the scene lives.
        panel = addChild(std::move(p), 1000);
        return true;
    }
};

Vec2 tapPointOf(const Node* node) {
    // The box is in the parent's space, so the parent does the conversion; that brings in the
    // layer's squeeze and offset. An empty box fails the test but still yields a point, so the tap
    // goes ahead.
    const auto box = node->getBoundingBox();
    EXPECT_GT(box.size.width * box.size.height, 0) << node->getName() << " has no area (image missing?)";
    return node->getParent()->convertToWorldSpace({box.getMidX(), box.getMidY()});
}

class PausePanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the scene is built, because the popup's more-games button depends on it.
        core::settings().developerUrl = "https://example.test/dev";
        host.boot();
        host.runScene(PauseStage::createScene());
        stage = host.screenAs<PauseStage>();
        ASSERT_NE(stage, nullptr);
        panel = stage->panel;
        host.advance(0.3);  // both listeners registered
        // Taken last, so that whatever boot and the scene's start wrote to the journal stays out
        // of the comparisons.
        mark = host.journal().size();
    }

    void tapNode(const Node* node) {
        const Vec2 p = tapPointOf(node);
        host.tap(p.x, p.y);
    }

    // "call arg" for every journal entry since SetUp (or the last reset of mark).
    std::vector<std::string> callsSinceMark() const { return host.callsSince(mark); }

    // Counts over the whole sound log and ignores `mark`, so the numbers add up across a test.
    int clicks() const {
        const auto& s = host.sounds();
        return int(std::count_if(s.begin(), s.end(), [](const auto& r) { return r.file == "click_btn.mp3"; }));
    }

    // A closed popup is parked at (100000, 100000) rather than hidden in place. Flag and position
    // must agree, so a half-finished change is neither open nor closed, and `isClosed()` is
    // stricter than `!isOpen()`.
    bool isOpen() const { return panel->popupShown && panel->popupLayer->getPosition() == Vec2(0, 0); }
    bool isClosed() const { return !panel->popupShown && panel->popupLayer->getPosition() == Vec2(100000, 100000); }

    qa::TestHost host{qa::HostOptions{.renderer = false}};
    PauseStage* stage = nullptr;
    SettingPanel* panel = nullptr;
    size_t mark = 0;
};

// The back key does not toggle: a second press repeats both bridge calls and leaves the popup up.
// It passes 0 to hide_banner, where the pause button passes 1.
TEST_F(PausePanelTest, BackKeyTwiceKeepsItOpenAndAsksForTheSwapTwice) {
    ASSERT_TRUE(isClosed());
    host.back();
    EXPECT_TRUE(isOpen());
    host.back();
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(callsSinceMark(),
              (std::vector<std::string>{"show_box_ad", "hide_banner 0", "show_box_ad", "hide_banner 0"}));
}

TEST_F(PausePanelTest, PauseThenNoSwapsTheAdsBackAndCloses) {
    tapNode(panel->pauseButton);
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(clicks(), 0);
    tapNode(panel->noButton);
    EXPECT_TRUE(isClosed());
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(callsSinceMark(),
              (std::vector<std::string>{"show_box_ad", "hide_banner 1", "hide_box_ad", "show_banner 1"}));
    EXPECT_EQ(host.screen(), stage);

    // And it opens again.
    tapNode(panel->pauseButton);
    EXPECT_TRUE(isOpen());
}

TEST_F(PausePanelTest, YesLeavesForTheMapAtOnceWithoutTheScaleRatio) {
    // Any ratio other than 1 would do: if the map applied it, the scale below would read 0.9.
    host.store().setFloatForKey(core::keys::AD_SCALE_RATIO, 0.9f);
    tapNode(panel->pauseButton);
    mark = host.journal().size();
    // From here on only the host is asked, since `stage` and `panel` belong to the scene being
    // left.
    tapNode(panel->yesButton);
    EXPECT_EQ(host.sceneName(), "Level_screen");
    EXPECT_FLOAT_EQ(engine::Director::getInstance().getRunningScene()->getScaleY(), 1.0f);
    EXPECT_EQ(clicks(), 1);
    const auto calls = callsSinceMark();
    // Must be fatal, as the next check steps three entries in. Later entries are left uncompared.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 3),
              (std::vector<std::string>{"hide_box_ad", "show_banner 1", "show_banner 0"}));
}

TEST_F(PausePanelTest, PopupMoreGamesOpensTheDeveloperPagePastTheGateAndCloses) {
    tapNode(panel->pauseButton);
    mark = host.journal().size();
    tapNode(panel->popupMoreGamesButton);
    ASSERT_TRUE(panel->gate->isOpen());
    EXPECT_TRUE(isOpen()) << "the popup waits behind the gate";
    EXPECT_TRUE(callsSinceMark().empty());
    // Read after the tap that opened the gate, so only touches during the hold could raise it.
    const int touchesBefore = stage->touches;
    gate_driver::holdThrough(host, panel->gate);
    EXPECT_EQ(stage->touches, touchesBefore) << "the level heard the grown-up's hold";
    EXPECT_TRUE(isClosed());
    EXPECT_EQ(clicks(), 1);
    // The order matters: the page opens first, then the ads are swapped back as the popup closes.
    EXPECT_EQ(callsSinceMark(),
              (std::vector<std::string>{"open_url https://example.test/dev", "hide_box_ad", "show_banner 1"}));
}

TEST_F(PausePanelTest, GivingUpAtTheGateLeavesThePopupOpenAndOpensNothing) {
    tapNode(panel->pauseButton);
    tapNode(panel->popupMoreGamesButton);
    ASSERT_TRUE(panel->gate->isOpen());
    mark = host.journal().size();
    tapNode(panel->gate->gateCloseButton);
    EXPECT_FALSE(panel->gate->isOpen());
    EXPECT_TRUE(isOpen());
    EXPECT_TRUE(callsSinceMark().empty());
}

TEST_F(PausePanelTest, OpenPopupIgnoresThePauseButtonAndDoesNotBlockTheLevel) {
    const Vec2 pausePlace = tapPointOf(panel->pauseButton);
    tapNode(panel->pauseButton);
    ASSERT_TRUE(isOpen());
    mark = host.journal().size();
    const int seenByLevel = stage->touches;

    host.tap(pausePlace.x, pausePlace.y);
    host.tap(384, 600);  // on the dimmer, away from the buttons
    EXPECT_TRUE(isOpen());
    EXPECT_TRUE(callsSinceMark().empty());
    EXPECT_EQ(clicks(), 0);
    // Both taps reach the level, unlike the hold at the gate, which adds none.
    EXPECT_EQ(stage->touches, seenByLevel + 2);
}

// Taps at points of the drawn picture: the activity squeezes by 0.85 about y 512.
float pictureY(float layerY) {
    // For example, layer y 848.25 lands at 512 + 336.25 * 0.85 = 797.81, and 90 points higher in
    // the layer lands at 874.31, only 76.5 further up the picture.
    return 512 + (layerY - 512) * 0.85f;
}

TEST_F(PausePanelTest, OnATallScreenThePauseButtonSitsNinetyPointsHigher) {
    // Without a tall screen there is neither offset nor squeeze, and the points below would mean
    // nothing.
    ASSERT_TRUE(isIphone5);
    host.tap(65.52f, pictureY(848.25f));  // where it would be without the tall-screen offset
    EXPECT_TRUE(isClosed());
    host.tap(65.52f, pictureY(848.25f + 90));
    EXPECT_TRUE(isOpen());
}

TEST_F(PausePanelTest, ClosedPopupButtonsDoNotReact) {
    // Taps where the popup's buttons would be while it is closed.
    host.tap(134, 62 * 0.85f + 512 * 0.15f);
    // The height is `pictureY(62)` written out: 52.7 + 76.8 = 129.5.
    host.tap(634, 62 * 0.85f + 512 * 0.15f);
    EXPECT_TRUE(isClosed());
    EXPECT_TRUE(callsSinceMark().empty());
    EXPECT_EQ(host.screen(), stage);
}

}  // namespace
