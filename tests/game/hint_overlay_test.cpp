// The hint overlay embedded in a small activity layer: cycle timings of the four hints,
// restarting a running slot, immediate and delayed hides, and slots running side by side.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kit/HintHelper.h"
#include "kit/Screen.h"
#include "platform/qa/TestHost.h"

using engine::Sprite;
using engine::Vec2;

namespace {

// An activity that embeds the overlay the way the levels do.
class HintStage : public kit::Screen {
public:
    HintStage() : kit::Screen(kit::ScreenTraits{}) {}
    static std::unique_ptr<engine::Scene> createScene() { return kit::makeScene<HintStage>(); }
    HintHelper* hints = nullptr;

protected:
    bool buildContent() override {
        auto overlay = std::make_unique<HintHelper>();
        if (!overlay->init()) return false;
        hints = addChild(std::move(overlay), 450);
        return true;
    }
};

class HintOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.boot();
        host.runScene(HintStage::createScene());
        auto* stage = host.screenAs<HintStage>();
        ASSERT_NE(stage, nullptr);
        hints = stage->hints;
        ASSERT_NE(hints, nullptr);
    }

    // Frames since the last mark(), so times below read as seconds after a call.
    void mark() { markFrame = host.frame(); }
    void at(double seconds) {
        const auto target = markFrame + uint64_t(std::llround(seconds * 60));
        ASSERT_GE(target, host.frame()) << "samples must go forward";
        host.frames(int(target - host.frame()));
    }

    qa::TestHost host{qa::HostOptions{.renderer = false}};
    HintHelper* hints = nullptr;
    uint64_t markFrame = 0;
};

struct Sample {
    double time;
    bool visible;
    std::optional<Vec2> position = {};
};

struct CycleCase {
    const char* name;
    std::function<void(HintHelper&)> start;
    bool arrow;
    std::vector<Sample> samples;
    double end;  // every action done, sprite hidden
};

const Vec2 A{200, 300}, B{500, 700};

// All with delay 0.5 and two cycles on slot 7.
const std::vector<CycleCase> cycleCases = {
    {"tap 0.4 s a cycle",
     [](HintHelper& h) { h.ShowHand(0.5f, 30, 2, A, 7); },
     false,
     {{0.45, false}, {0.55, true, A}, {1.25, true, A}},
     1.32},
    {"glide duration/2 + 0.2 s a cycle",
     [](HintHelper& h) { h.ShowHandOneDirectional(0.5f, 30, 2, 1.0f, A, B, 7); },
     false,
     // glide 0.5, wait 0.1 at B, hidden jump back 0.1; second cycle from 1.2
     {{0.45, false}, {0.55, true}, {1.05, true, B}, {1.15, false}, {1.25, true}, {1.75, true, B}, {1.85, false}},
     1.92},
    {"swing duration + 0.1 s a cycle",
     [](HintHelper& h) { h.ShowHandTwoDirectional(0.5f, 30, 2, 1.0f, A, B, 7); },
     false,
     {{0.45, false}, {1.05, true, B}, {1.35, true}, {2.15, true, B}, {2.65, true}},
     2.72},
    {"arrow 0.3 s a pulse",
     [](HintHelper& h) { h.ShowArrow(0.5f, 30, 2, A, 7); },
     true,
     {{0.45, false}, {0.55, true, A}, {1.05, true, A}},
     1.12},
};

TEST_F(HintOverlayTest, EachHintRunsItsCyclesThenHidesItself) {
    for (const auto& c : cycleCases) {
        SCOPED_TRACE(c.name);
        Sprite* sprite = c.arrow ? hints->arrows[7] : hints->hands[7];
        mark();
        c.start(*hints);
        // The rotation is set at once, before the hint appears.
        EXPECT_EQ(sprite->getRotation(), 30);
        for (const auto& s : c.samples) {
            at(s.time);
            EXPECT_EQ(sprite->isVisible(), s.visible) << "at " << s.time << " s";
            EXPECT_GT(sprite->getNumberOfRunningActions(), 0) << "at " << s.time << " s";
            if (s.position) {
                EXPECT_NEAR(sprite->getPositionX(), s.position->x, 0.01) << "at " << s.time << " s";
                EXPECT_NEAR(sprite->getPositionY(), s.position->y, 0.01) << "at " << s.time << " s";
            }
        }
        at(c.end);
        EXPECT_FALSE(sprite->isVisible());
        EXPECT_EQ(sprite->getNumberOfRunningActions(), 0);
        // A finished hint keeps its rotation until the next show sets one.
        EXPECT_EQ(sprite->getRotation(), 30);
    }
}

TEST_F(HintOverlayTest, TapAndPulseSqueezeOnlyHorizontally) {
    hints->ShowHand(0, 0, 1, A, 0);
    hints->ShowArrow(0, 0, 1, B, 0);
    mark();
    at(0.1);  // hand two thirds into its squeeze, arrow at its narrowest
    EXPECT_LT(hints->hands[0]->getScaleX(), 1.0f);
    EXPECT_GE(hints->hands[0]->getScaleX(), 0.98f);
    EXPECT_EQ(hints->hands[0]->getScaleY(), 1.0f);
    EXPECT_NEAR(hints->arrows[0]->getScaleX(), 0.9f, 1e-3);
    EXPECT_EQ(hints->arrows[0]->getScaleY(), 1.0f);
    at(0.35);
    EXPECT_NEAR(hints->hands[0]->getScaleX(), 1.0f, 1e-3);
}

TEST_F(HintOverlayTest, ShowOnARunningSlotRestartsWithNewPlaceRotationAndDelay) {
    hints->ShowHand(0, 10, 10, A, 0);
    mark();
    at(0.1);
    ASSERT_TRUE(hints->hands[0]->isVisible());
    ASSERT_LT(hints->hands[0]->getScaleX(), 1.0f);

    hints->ShowHand(0.5f, 45, 1, B, 0);
    // Reset at once: hidden, unscaled, new rotation.
    EXPECT_FALSE(hints->hands[0]->isVisible());
    EXPECT_EQ(hints->hands[0]->getScaleX(), 1.0f);
    EXPECT_EQ(hints->hands[0]->getRotation(), 45);
    mark();
    at(0.45);
    EXPECT_FALSE(hints->hands[0]->isVisible());
    at(0.55);
    EXPECT_TRUE(hints->hands[0]->isVisible());
    EXPECT_EQ(hints->hands[0]->getPosition(), B);
    at(0.95);
    EXPECT_FALSE(hints->hands[0]->isVisible()) << "the old ten taps are still running";
    EXPECT_EQ(hints->hands[0]->getNumberOfRunningActions(), 0);
}

TEST_F(HintOverlayTest, HideNowOrAfterADelay) {
    // Delayed: keeps tapping until the delay is over.
    hints->ShowHand(0, 0, 100, A, 2);
    hints->HideHand(1.5f, 2);
    mark();
    at(1.45);
    EXPECT_TRUE(hints->hands[2]->isVisible());
    at(1.55);
    EXPECT_FALSE(hints->hands[2]->isVisible());
    EXPECT_EQ(hints->hands[2]->getNumberOfRunningActions(), 0);

    // At once on a running hint: hidden mid-squeeze, scale and rotation left as they are.
    hints->ShowHand(0, 20, 100, A, 3);
    mark();
    at(0.1);
    const float squeezed = hints->hands[3]->getScaleX();
    ASSERT_LT(squeezed, 1.0f);
    hints->HideHand(0, 3);
    EXPECT_FALSE(hints->hands[3]->isVisible());
    EXPECT_EQ(hints->hands[3]->getNumberOfRunningActions(), 0);
    EXPECT_EQ(hints->hands[3]->getScaleX(), squeezed);
    EXPECT_EQ(hints->hands[3]->getRotation(), 20);

    // At once on an idle slot: nothing changes.
    hints->HideHand(0, 3);
    EXPECT_FALSE(hints->hands[3]->isVisible());
    EXPECT_EQ(hints->hands[3]->getScaleX(), squeezed);
    EXPECT_EQ(hints->hands[3]->getRotation(), 20);
    EXPECT_EQ(hints->hands[3]->getPosition(), A);

    // Arrows alike.
    hints->ShowArrow(0, 0, 100, B, 3);
    hints->HideArrow(0.5f, 3);
    mark();
    at(0.45);
    EXPECT_TRUE(hints->arrows[3]->isVisible());
    at(0.55);
    EXPECT_FALSE(hints->arrows[3]->isVisible());
}

TEST_F(HintOverlayTest, SlotsRunIndependently) {
    hints->ShowHand(0, 0, 100, A, 0);
    hints->ShowArrow(0, 0, 100, B, 0);
    hints->ShowHandTwoDirectional(0, 90, 100, 1.0f, A, B, 1);
    mark();
    at(0.2);
    hints->HideHand(0, 0);
    EXPECT_FALSE(hints->hands[0]->isVisible());
    EXPECT_TRUE(hints->arrows[0]->isVisible());
    EXPECT_GT(hints->arrows[0]->getNumberOfRunningActions(), 0);
    EXPECT_TRUE(hints->hands[1]->isVisible());

    at(0.25);  // the arrow mid-pulse
    hints->ResetArrow(0);
    EXPECT_FALSE(hints->arrows[0]->isVisible());
    EXPECT_EQ(hints->arrows[0]->getScaleX(), 1.0f);
    EXPECT_EQ(hints->arrows[0]->getRotation(), 0);
    EXPECT_EQ(hints->arrows[0]->getNumberOfRunningActions(), 0);

    at(0.4);
    EXPECT_TRUE(hints->hands[1]->isVisible());
    EXPECT_GT(hints->hands[1]->getNumberOfRunningActions(), 0);
    EXPECT_EQ(hints->hands[1]->getRotation(), 90);
    for (int slot = 2; slot < HintHelper::SLOT_COUNT; ++slot) {
        EXPECT_FALSE(hints->hands[size_t(slot)]->isVisible());
        EXPECT_FALSE(hints->arrows[size_t(slot)]->isVisible());
    }
}

TEST_F(HintOverlayTest, SlotOutsideTheTwentyIsLoggedAndIgnored) {
    hints->ShowHand(0, 0, 1, A, 20);
    hints->ShowArrow(0, 0, 1, A, -1);
    hints->HideHand(0, 99);
    hints->ResetArrow(20);
    host.frames(2);
    for (int slot = 0; slot < HintHelper::SLOT_COUNT; ++slot) {
        EXPECT_FALSE(hints->hands[size_t(slot)]->isVisible());
        EXPECT_FALSE(hints->arrows[size_t(slot)]->isVisible());
    }
    int slotLines = 0;
    for (const auto& line : host.logLines())
        if (line.find("slot") != std::string::npos) ++slotLines;
    EXPECT_EQ(slotLines, 4);
}

}  // namespace
