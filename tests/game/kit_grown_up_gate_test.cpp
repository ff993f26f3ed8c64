// The grown-up gate: what a child does at it passes nothing and opens nothing, the grown-up's
// still hold of three seconds passes it once, nothing beneath it hears a touch or a key while it
// is open, and a thousand seeded runs of the monkey's taps and drags never get through.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "GateDriver.h"
#include "engine/Events.h"
#include "engine/Platform.h"
#include "kit/GrownUpGate.h"
#include "kit/Helpers.h"
#include "kit/Screen.h"
#include "platform/qa/Monkey.h"
#include "platform/qa/Seen.h"
#include "platform/qa/TestHost.h"

using engine::Vec2;
using kit::GrownUpGate;

namespace {

// A screen with a gate over it, squeezed on tall screens like the levels, that counts the
// touches and keys it hears itself.
class GateStage : public kit::Screen {
public:
    GateStage() : kit::Screen(kit::ScreenTraits{.touchRegisterDelay = 0, .tallYScale = 0.85f}) {}
    static std::unique_ptr<engine::Scene> createScene() { return kit::makeScene<GateStage>(); }

    bool onTouchBegan(engine::Touch* touch) override {
        ++touchesHeard;
        return kit::Screen::onTouchBegan(touch);
    }
    void onKeyReleased(engine::KeyCode) override { ++keysHeard; }

    // Opens the gate; passing it opens the test page.
    void openGate() {
        gate->open("Hold the button for three seconds to open the page.",
                   [] { engine::Platform::openURL("https://example.test/page"); });
    }

    GrownUpGate* gate = nullptr;
    int touchesHeard = 0, keysHeard = 0;

protected:
    bool buildContent() override {
        gate = GrownUpGate::embed(this, 500);
        return gate != nullptr;
    }
};

class GrownUpGateTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.boot();
        host.runScene(GateStage::createScene());
        stage = host.screenAs<GateStage>();
        ASSERT_NE(stage, nullptr);
        gate = stage->gate;
        host.frames(2);  // the stage's listener is registered
        stage->openGate();
    }

    int opened() const {
        const auto& calls = host.journal();
        return int(std::count_if(calls.begin(), calls.end(), [](const auto& c) { return c.call == "open_url"; }));
    }
    int litDots() const {
        return int(std::count_if(gate->gateRing.begin(), gate->gateRing.end(),
                                 [](const engine::Sprite* dot) { return dot->getOpacity() == 255; }));
    }
    Vec2 holdCentre() const { return gate_driver::pictureCentre(gate->gateHoldButton); }

    qa::TestHost host{qa::HostOptions{.renderer = false}};
    GateStage* stage = nullptr;
    GrownUpGate* gate = nullptr;
};

TEST_F(GrownUpGateTest, AChildsTapsDoubleTapsDragsAndShortOrWanderingHoldsPassNothing) {
    const Vec2 c = holdCentre();
    const float h = GrownUpGate::HOLD_SECONDS;
    struct Gesture {
        const char* what;
        std::function<void()> play;
    };
    const std::vector<Gesture> gestures = {
        {"a tap", [&] { host.tap(c.x, c.y); }},
        {"a double tap",
         [&] {
             host.tap(c.x, c.y);
             host.tap(c.x, c.y);
         }},
        {"forty taps, each the next frame",
         [&] {
             for (int i = 0; i < 40; ++i) host.tap(c.x + float(i % 5), c.y);
         }},
        {"a tap and drag off the button", [&] { host.drag(c.x, c.y, c.x + 200, c.y - 150, 20); }},
        {"a drag round and round on the button for longer than the hold",
         [&] {
             host.down(c.x, c.y);
             host.frames(1);
             for (int i = 0; i < int(h * 60) + 60; ++i) {
                 host.move(c.x + float(i % 30) * 2 - 30, c.y + float((i / 30) % 2) * 40 - 20);
                 host.frames(1);
             }
             host.up(c.x, c.y);
             host.frames(1);
         }},
        {"a hold let go a little before the time",
         [&] {
             host.down(c.x, c.y);
             host.advance(h - 0.1);
             host.up(c.x, c.y);
             host.frames(1);
         }},
        {"two holds of two seconds",
         [&] {
             for (int i = 0; i < 2; ++i) {
                 host.down(c.x, c.y);
                 host.advance(2.0);
                 host.up(c.x, c.y);
                 host.frames(1);
             }
         }},
        {"a hold that wanders away from where it came down",
         [&] {
             host.down(c.x, c.y);
             host.advance(1.0);
             host.move(c.x + GrownUpGate::STILL_RADIUS + 5, c.y);
             host.advance(h);
             host.up(c.x, c.y);
             host.frames(1);
         }},
        {"a finger that came down elsewhere and rests on the button",
         [&] {
             host.down(c.x - 250, c.y + 300);
             host.frames(1);
             host.move(c.x, c.y);
             host.advance(h + 1);
             host.up(c.x, c.y);
             host.frames(1);
         }},
        {"a hold cancelled by the system",
         [&] {
             host.down(c.x, c.y);
             host.advance(h - 0.5);
             host.cancel(c.x, c.y);
             host.advance(1.0);
         }},
    };
    for (const Gesture& gesture : gestures) {
        SCOPED_TRACE(gesture.what);
        gesture.play();
        EXPECT_TRUE(gate->isOpen());
        EXPECT_EQ(opened(), 0);
        EXPECT_EQ(gate->progress(), 0.0f) << "the ring empties when the finger goes";
        EXPECT_EQ(litDots(), 0);
    }
    EXPECT_EQ(stage->touchesHeard, 0) << "the screen beneath heard the child's touches";
}

TEST_F(GrownUpGateTest, AStillHoldOfThreeSecondsFillsTheRingAndPassesOnceAndNothingOpensBefore) {
    const Vec2 c = holdCentre();
    host.down(c.x, c.y);
    host.frames(1);
    int lastLit = 0;
    const int holdFrames = int(GrownUpGate::HOLD_SECONDS * 60);
    for (int frame = 1; frame < holdFrames; ++frame) {
        // A finger rolls a little on the glass; that is still a hold.
        host.move(c.x + float(frame % 7) - 3, c.y + float(frame % 5) - 2);
        host.frames(1);
        ASSERT_EQ(opened(), 0) << "opened after " << frame << " frames";
        ASSERT_TRUE(gate->isOpen());
        ASSERT_GE(litDots(), lastLit) << "the ring went back while held";
        lastLit = litDots();
    }
    EXPECT_GE(lastLit, GrownUpGate::RING_DOTS - 1) << "the ring is about full just before the end";
    host.frames(1);
    EXPECT_EQ(opened(), 1);
    EXPECT_FALSE(gate->isOpen());
    EXPECT_EQ(gate->getPosition(), Vec2(100000, 100000));
    EXPECT_EQ(engine::EventDispatcher::getInstance().modal(), nullptr);
    host.advance(2.0);
    host.up(c.x, c.y);
    host.frames(1);
    EXPECT_EQ(opened(), 1) << "held on, the finger opens nothing more";

    // The next time it is asked again from the start.
    stage->openGate();
    EXPECT_EQ(litDots(), 0);
    gate_driver::holdThrough(host, gate);
    EXPECT_EQ(opened(), 2);
}

TEST_F(GrownUpGateTest, WhileOpenNothingBeneathHearsATouchOrAKeyAndItsCloseAndBackKeyGiveUp) {
    host.tap(100, 100);
    host.tap(700, 950);
    host.drag(50, 500, 700, 500);
    EXPECT_EQ(stage->touchesHeard, 0);
    host.back();
    EXPECT_EQ(stage->keysHeard, 0);
    EXPECT_FALSE(gate->isOpen()) << "the back key closes the gate";

    // Closed, the screen hears everything again.
    host.tap(100, 100);
    host.back();
    EXPECT_EQ(stage->touchesHeard, 1);
    EXPECT_EQ(stage->keysHeard, 1);

    stage->openGate();
    const Vec2 close = gate_driver::pictureCentre(gate->gateCloseButton);
    host.tap(close.x, close.y);
    EXPECT_FALSE(gate->isOpen());
    EXPECT_EQ(opened(), 0);
    EXPECT_EQ(stage->touchesHeard, 1);
}

// The bot and the monkey aim only at what a finger can reach: nothing under the open gate.
TEST_F(GrownUpGateTest, WhatLiesUnderTheOpenGateIsOutOfReach) {
    kit::createNamedSprite(stage, "Gate_Dot.png", {100, 100}, "beneath", 1, 0);
    EXPECT_FALSE(qa::seeNode("beneath")->reachable());
    EXPECT_TRUE(qa::seeNode("gateHoldButton")->reachable());
    gate->close();
    EXPECT_TRUE(qa::seeNode("beneath")->reachable());
    EXPECT_FALSE(qa::seeNode("gateHoldButton")->reachable()) << "parked";
}

// The monkey's own taps, drags, holds, double taps, pauses and back keys, 100 of them at the gate,
// aimed mostly at what is in reach, as it plays every screen; the gate is opened again whenever
// it closes, so every event meets it. None of a thousand seeds may get through.
TEST_F(GrownUpGateTest, AThousandSeededRunsOfTheMonkeysHundredEventsNeverPassIt) {
    int passed = 0;
    uint64_t events = 0;
    for (uint64_t seed = 1; seed <= 1000; ++seed) {
        qa::MonkeyOptions monkey;
        monkey.events = 100;
        monkey.seed = seed;
        monkey.screens = {"the gate"};
        monkey.stuckSeconds = 1e9;  // the gate is meant to hold; being stuck at it is not a fault here
        monkey.show = [&](qa::TestHost& h, const std::string&) {
            if (h.screen() != stage) return false;
            stage->gate->close();
            stage->openGate();
            return true;
        };
        const size_t before = host.journal().size();
        // Re-opened after every event the monkey plays, through the scheduler of the stage itself.
        stage->schedule(
            "reopen",
            [this](float) {
                if (!stage->gate->isOpen()) stage->openGate();
            },
            0);
        const qa::MonkeyReport report = qa::runMonkey(host, monkey);
        ASSERT_TRUE(report.ok) << report.failure;
        events += report.events;
        for (size_t i = before; i < host.journal().size(); ++i)
            if (host.journal()[i].call == "open_url") ++passed;
        host.frames(1);
    }
    EXPECT_EQ(events, 100000u);
    EXPECT_EQ(passed, 0) << "the monkey passed the gate " << passed << " times in 1000 runs";
}

}  // namespace
