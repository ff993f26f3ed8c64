// The screen skeleton: delayed touch registration, the tall-screen squeeze undone for touches,
// cancelled touches as ended ones, the key listener switch and the input gate.
#include <gtest/gtest.h>

#include "core/GameState.h"
#include "engine/Director.h"
#include "engine/Events.h"
#include "kit/Screen.h"
#include "platform/qa/TestHost.h"

namespace {

// Drives kit::Screen through a probe subclass in a live host: each touch handler runs the base
// first, which sets touchPoint, then counts the event and copies the point into the fixture's Seen
// record. makeScene builds the probe without arguments, so its traits go in through a static set
// just before and its findings come out through a static pointer that the fixture sets first.
// Touches are heard only after registration, so the tests usually let frames or time pass between
// starting a screen and feeding it input.
struct Seen {
    int began = 0, moved = 0, ended = 0, keys = 0;
    engine::Vec2 lastPoint;
};

class ProbeScreen : public kit::Screen {
public:
    static kit::ScreenTraits nextTraits;
    static Seen* seen;
    ProbeScreen() : kit::Screen(nextTraits) {}

    bool onTouchBegan(engine::Touch* touch) override {
        kit::Screen::onTouchBegan(touch);
        ++seen->began;
        seen->lastPoint = touchPoint;
        return true;
    }
    void onTouchMoved(engine::Touch* touch) override {
        kit::Screen::onTouchMoved(touch);
        ++seen->moved;
        seen->lastPoint = touchPoint;
    }
    void onTouchEnded(engine::Touch* touch) override {
        kit::Screen::onTouchEnded(touch);
        ++seen->ended;
        seen->lastPoint = touchPoint;
    }
    // The base is not called, so whatever it does with the back key stays out of the count.
    void onKeyReleased(engine::KeyCode key) override {
        if (key == engine::KeyCode::Back) ++seen->keys;
    }

protected:
    bool buildContent() override { return true; }
};
kit::ScreenTraits ProbeScreen::nextTraits;
Seen* ProbeScreen::seen = nullptr;

class KitScreenTest : public ::testing::Test {
protected:
    KitScreenTest() : host(qa::HostOptions{.dataDir = "", .resourceDir = ORVANDEL_TEST_RESOURCES, .renderer = false}) {
        ProbeScreen::seen = &seen;
        ProbeScreen::nextTraits = {};
    }
    ProbeScreen* start(kit::ScreenTraits traits) {
        ProbeScreen::nextTraits = traits;
        host.runScene(kit::makeScene<ProbeScreen>());
        return host.screenAs<ProbeScreen>();
    }
    qa::TestHost host;
    Seen seen;
};

kit::ScreenTraits withDelay(float delay) {
    kit::ScreenTraits t;
    t.touchRegisterDelay = delay;
    return t;
}

TEST_F(KitScreenTest, TouchesReachTheScreenOnlyOnceItsRegistrationDelayHasPassed) {
    struct Case {
        float delay;
        int framesBeforeFirstTap;  // counted from the frame that started the scene
        bool firstTapSeen;
    };
    // At 60 frames a second 0.2 s is 12 frames: a tap after 9 comes too early and one after 13 is
    // heard. A delay of 0 is given one frame, AT_ONCE none.
    const Case cases[] = {
        {kit::ScreenTraits::AT_ONCE, 0, true},
        {0.0f, 1, true},
        {0.2f, 9, false},
        {0.2f, 13, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "delay " << c.delay << ", tap after " << c.framesBeforeFirstTap);
        seen = {};
        ASSERT_NE(start(withDelay(c.delay)), nullptr);
        host.frames(c.framesBeforeFirstTap);
        host.tap(100, 100);
        EXPECT_EQ(seen.began > 0, c.firstTapSeen);
        // Longer than the longest delay, so the next tap is heard in each case and makes the count
        // 2, or 1 where the first was dropped.
        host.advance(0.5);
        host.tap(100, 100);
        EXPECT_EQ(seen.began, c.firstTapSeen ? 2 : 1) << "every screen listens once registered";
    }
}

TEST_F(KitScreenTest, TallScreenSqueezeIsUndoneForTouchPointsAndYOffsetIsSet) {
    isIphone5 = true;
    kit::ScreenTraits traits = withDelay(0);
    traits.tallYOffset = 90;
    traits.tallYScale = 0.85f;
    ProbeScreen* screen = start(traits);
    ASSERT_NE(screen, nullptr);
    EXPECT_FLOAT_EQ(screen->getScaleY(), 0.85f);
    EXPECT_FLOAT_EQ(screen->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(screen->yOffset, 90);
    host.frames(1);
    // The picture's point (200, 900) is drawn at y = 512 + (900 - 512) * 0.85 about the centre.
    host.tap(200, 512 + (900 - 512) * 0.85f);
    // The tap goes in at y = 841.8; (841.8 - 512) / 0.85 + 512 gives back 900.
    EXPECT_NEAR(seen.lastPoint.x, 200, 0.01);
    EXPECT_NEAR(seen.lastPoint.y, 900, 0.01);
}

TEST_F(KitScreenTest, WithoutTallScreenThereIsNoSqueezeAndNoOffset) {
    isIphone5 = false;
    kit::ScreenTraits traits = withDelay(0);
    traits.tallYOffset = 90;
    traits.tallYScale = 0.85f;
    ProbeScreen* screen = start(traits);
    ASSERT_NE(screen, nullptr);
    EXPECT_FLOAT_EQ(screen->getScaleY(), 1.0f);
    EXPECT_FLOAT_EQ(screen->yOffset, 0);
}

TEST_F(KitScreenTest, CancelledTouchActsAsLiftingTheFingerAtTheLastPoint) {
    start(withDelay(0));
    host.frames(1);
    host.down(100, 100);
    host.frames(1);
    host.move(150, 160);
    host.frames(1);
    // The probe has no handler for cancelling, so the one end counted below shows the base passing
    // a cancel on to onTouchEnded.
    host.cancel(150, 160);
    host.frames(1);
    EXPECT_EQ(seen.began, 1);
    EXPECT_EQ(seen.moved, 1);
    EXPECT_EQ(seen.ended, 1);
    EXPECT_NEAR(seen.lastPoint.x, 150, 0.01);
    EXPECT_NEAR(seen.lastPoint.y, 160, 0.01);
}

TEST_F(KitScreenTest, KeyListenerIsRegisteredUnlessTheTraitsSayNone) {
    for (bool keyListener : {true, false}) {
        SCOPED_TRACE(keyListener);
        seen = {};
        kit::ScreenTraits traits = withDelay(0);
        traits.keyListener = keyListener;
        start(traits);
        host.frames(1);
        host.back();
        EXPECT_EQ(seen.keys, keyListener ? 1 : 0);
    }
}

TEST_F(KitScreenTest, RegistrationSwitchesDispatchOnOnlyWhenAsked) {
    for (bool enable : {true, false}) {
        SCOPED_TRACE(enable);
        kit::ScreenTraits traits = withDelay(0.1f);
        traits.enableDispatchOnRegister = enable;
        start(traits);
        // Switched off after start but before the 0.1 s delay is over, so only the registration
        // can have switched it on again by 0.2 s.
        engine::EventDispatcher::getInstance().setEnabled(false);
        host.advance(0.2);
        EXPECT_EQ(engine::EventDispatcher::getInstance().isEnabled(), enable);
        // The dispatcher is shared by the whole process; left off, it would silence input in the
        // next round or test.
        engine::EventDispatcher::getInstance().setEnabled(true);
    }
}

TEST_F(KitScreenTest, HoldTouchOffBlocksInputAndASecondHoldRestartsTheWait) {
    ProbeScreen* screen = start(withDelay(0));
    host.frames(1);
    auto& dispatcher = engine::EventDispatcher::getInstance();

    screen->HoldTouchOFF(0.5f);
    EXPECT_FALSE(dispatcher.isEnabled());
    host.advance(0.3);
    host.tap(100, 100);
    EXPECT_EQ(seen.began, 0) << "input is dropped while held off";

    screen->HoldTouchOFF(0.5f);  // at 0.3 s: now due at 0.8 s, not 0.5 s
    // Now at 0.65 s: the first hold would have ended at 0.5 s, so being still off proves that the
    // second replaced it.
    host.advance(0.35);
    EXPECT_FALSE(dispatcher.isEnabled());
    host.advance(0.2);
    EXPECT_TRUE(dispatcher.isEnabled());
    host.tap(100, 100);
    // One, not two: the tap made while held off is lost, not delivered late.
    EXPECT_EQ(seen.began, 1);
}

TEST_F(KitScreenTest, FailedInitialisationLeavesTheSceneEmpty) {
    class Failing : public kit::Screen {
    public:
        Failing() : kit::Screen({}) {}

    protected:
        bool buildContent() override { return false; }
    };
    auto scene = kit::makeScene<Failing>({0.5f, 1.0f});
    // A screen whose buildContent returns false is not added, yet the caller still gets a scene,
    // with the anchor it asked for.
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(scene->getAnchorPoint(), engine::Vec2(0.5f, 1.0f));
}

}  // namespace
