// The morning routine played with real touches: the alarm that gates the wake-up, the remote,
// the brushing popup with the paste and fifty brushing moves, the tea and the done button;
// early releases that hold all input off and bring the hint back; exact opacity tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Events.h"
#include "game/seen_checks.h"
#include "kit/Helpers.h"
#include "platform/qa/TestHost.h"
#include "screens/grooming/SleepView.h"

using engine::Node;
using engine::Sprite;
using engine::Vec2;
using seen_checks::seenWhereTouched;

namespace {

constexpr double ALARM = 10.6;

class SleepViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.boot();
        host.runScene(SleepView::createScene());
        view = host.screenAs<SleepView>();
        ASSERT_NE(view, nullptr);
        start = host.frame();  // the level's actions count from the next frame on
    }

    // Seconds since the level was created, to the frame.
    void at(double seconds) {
        const auto target = start + uint64_t(std::llround(seconds * 60));
        ASSERT_GE(target, host.frame()) << "samples must go forward";
        host.frames(int(target - host.frame()));
    }

    // The picture point of a point in `space`'s parent coordinates (the level squeezed 0.8).
    Vec2 picture(const Node* parent, Vec2 p) const { return parent->convertToWorldSpace(p); }
    Vec2 middleOf(const Node* node) const {
        const auto box = node->getBoundingBox();
        EXPECT_GT(box.size.width * box.size.height, 0) << node->getName() << " has no area";
        return picture(node->getParent(), {box.getMidX(), box.getMidY()});
    }
    void tapNode(const Node* node) {
        const Vec2 p = middleOf(node);
        host.tap(p.x, p.y);
    }
    void down(const Node* parent, Vec2 p) {
        const Vec2 w = picture(parent, p);
        host.down(w.x, w.y);
        host.frames(1);
    }
    void moveTo(const Node* parent, Vec2 p) {
        const Vec2 w = picture(parent, p);
        host.move(w.x, w.y);
        host.frames(1);
    }
    void up(const Node* parent, Vec2 p) {
        const Vec2 w = picture(parent, p);
        host.up(w.x, w.y);
        host.frames(1);
    }
    // Finger down on `item`, then one move per frame along a line to `to` (in the item's parent
    // space). The child sees the item before picking it up, and in the finger halfway.
    void dragItem(Sprite* item, Vec2 to, int steps, bool lift = true) {
        EXPECT_TRUE(seenWhereTouched(host, item));
        const Vec2 from = item->getPosition();
        down(item->getParent(), from);
        for (int i = 1; i <= steps; ++i) {
            const float t = float(i) / float(steps);
            moveTo(item->getParent(), from + (to - from) * t);
            if (i == steps / 2) {
                EXPECT_TRUE(seenWhereTouched(host, item)) << "in the finger";
            }
        }
        if (lift) up(item->getParent(), to);
    }

    size_t soundCount(const std::string& file) const {
        const auto& s = host.sounds();
        return size_t(std::count_if(s.begin(), s.end(), [&](const auto& r) { return r.file == file; }));
    }
    std::vector<std::string> soundsSince(size_t mark) const {
        std::vector<std::string> out;
        for (size_t i = mark; i < host.sounds().size(); ++i) out.push_back(host.sounds()[i].file);
        return out;
    }

    Sprite* hand() const { return view->hintOverlay->hands[0]; }
    bool handShown() const { return hand()->isVisible() && hand()->getNumberOfRunningActions() > 0; }

    // Taps what the child is to touch next, once it is seen.
    void tapSeen(Node* node) {
        EXPECT_TRUE(seenWhereTouched(host, node));
        tapNode(node);
    }

    // Drives the level with real touches up to the start of `phase` (1 to 5).
    void playTo(int phase) {
        at(ALARM + 0.1);
        tapSeen(view->bad1Sprite);
        host.advance(0.55);
        ASSERT_EQ(view->phase, 1);
        if (phase == 1) return;
        tapSeen(view->panelTools[0]);
        host.advance(0.55);
        tapSeen(view->zoomRemote[2]);
        host.advance(1.05);
        ASSERT_EQ(view->phase, 2);
        if (phase == 2) return;
        tapSeen(view->panelTools[1]);
        ASSERT_EQ(view->phase, 3);
        if (phase == 3) return;
        dragItem(view->pasteSprite, {269, 100}, 12);
        host.advance(0.55);
        ASSERT_EQ(view->phase, 4);
        if (phase == 4) return;
        dragItem(view->brushSprite, {383, 497}, 10, false);
        for (int i = 0; i < 60 && view->brushSprite->getOpacity() == SleepView::PICKED; ++i)
            moveTo(view->brushSprite->getParent(), {383.0f + float(i % 2) * 20, 497});
        up(view, {383, 497});
        host.advance(1.05);
        ASSERT_EQ(view->phase, 5);
    }

    // The game's frames are not drawn (they cost most of a frame); the host draws what the
    // seen checks look at on its own.
    qa::TestHost host{qa::HostOptions{.renderer = false}};
    SleepView* view = nullptr;
    uint64_t start = 0;
};

TEST_F(SleepViewTest, BuildsTheNightSceneSqueezedWithItsOverlaysAt200) {
    EXPECT_FLOAT_EQ(view->getScaleY(), 0.8f);
    EXPECT_EQ(view->hintOverlay->getLocalZOrder(), 200);
    EXPECT_EQ(view->pausePanel->getLocalZOrder(), 200);
    // The pause panel came second, so it is drawn, and asked, above the hints.
    const auto& children = view->getChildren();
    EXPECT_LT(std::find(children.begin(), children.end(), view->hintOverlay),
              std::find(children.begin(), children.end(), view->pausePanel));
    EXPECT_EQ(view->bad1Sprite->getPosition(), Vec2(381, 261));
    EXPECT_EQ(view->doneButton->getOpacity(), 0);
    EXPECT_EQ(view->brushPopup->getPosition(), kit::PARKED);
    EXPECT_EQ(view->watchParts[1]->getParent(), view->watchParts[0]);
    EXPECT_FLOAT_EQ(view->watchParts[2]->getRotation(), 120);
    EXPECT_EQ(view->zoomRemote[2]->getPosition(), Vec2(220, 295.75f));
    EXPECT_EQ(view->targetPoint, Vec2(383, 497));
    EXPECT_NE(host.node("watchParts[3]"), nullptr);
    EXPECT_NE(host.node("panelTools[2]"), nullptr);
}

TEST_F(SleepViewTest, TheBedIgnoresTapsUntilTheAlarmRingsAt10_6Seconds) {
    at(0.7);
    EXPECT_EQ(view->watchParts[0]->getPosition(), Vec2(130, 486)) << "slid in by 0.6 s";
    at(ALARM - 0.2);
    tapNode(view->bad1Sprite);
    EXPECT_EQ(soundCount("click_btn.mp3"), 0u);
    EXPECT_EQ(view->eyeCloseSprite->getPosition(), Vec2(392, 571));
    EXPECT_FALSE(handShown());
    EXPECT_EQ(soundCount("alarm.mp3"), 0u);

    at(ALARM - 1.0 / 60);
    EXPECT_EQ(soundCount("alarm.mp3"), 0u);
    at(ALARM);
    EXPECT_EQ(soundCount("alarm.mp3"), 1u);
    EXPECT_EQ(view->bad1Sprite->getOpacity(), SleepView::PICKED);
    host.frames(1);
    EXPECT_TRUE(handShown());
    EXPECT_FLOAT_EQ(hand()->getRotation(), 60);
    EXPECT_EQ(hand()->getPosition(), Vec2(385, 276));

    host.advance(0.5);
    const Vec2 watch = view->watchParts[0]->getPosition();
    const size_t mark = host.sounds().size();
    tapNode(view->bad1Sprite);
    EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{"click_btn.mp3", "particle sound dress.mp3"}));
    for (Sprite* part : view->watchParts) EXPECT_EQ(part->getPosition(), kit::PARKED);
    EXPECT_EQ(view->eyeCloseSprite->getPosition(), kit::PARKED);
    EXPECT_EQ(view->shadeSprite->getOpacity(), 0);
    EXPECT_FALSE(view->zzzEffect->isActive());
    EXPECT_FALSE(hand()->isVisible());
    EXPECT_EQ(view->bad1Sprite->getOpacity(), SleepView::PLACED);
    const Node* burst = host.node("successParticle");
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->getPosition(), watch + Vec2(0, 50));
    EXPECT_EQ(view->phase, 0);
    host.advance(0.5);
    EXPECT_EQ(view->phase, 1);
    EXPECT_EQ(view->bad1Sprite->getPosition(), Vec2(381, 191));
    EXPECT_EQ(view->sidePanel->getOpacity(), 255);
    EXPECT_EQ(view->panelTools[0]->getOpacity(), 255);
    EXPECT_EQ(view->panelTools[1]->getOpacity(), 150);
    EXPECT_EQ(hand()->getPosition(), view->panelToolHomes[0]);
}

TEST_F(SleepViewTest, TheRemoteButtonWorksOnlyOnceTheRemoteIsShownAndOnlyOnce) {
    playTo(1);
    // Its opacity is 0 until the icon is tapped.
    tapNode(view->zoomRemote[2]);
    EXPECT_EQ(view->zoomRemote[2]->getOpacity(), 0);
    EXPECT_EQ(soundCount("click_btn.mp3"), 1u) << "only the wake-up tap so far";

    tapNode(view->panelTools[0]);
    EXPECT_EQ(view->panelTools[0]->getOpacity(), SleepView::PICKED);
    host.advance(0.5);
    EXPECT_EQ(view->panelTools[0]->getOpacity(), 0);
    EXPECT_EQ(view->panelTools[0]->getPosition(), view->panelToolHomes[0]);
    for (Sprite* part : view->zoomRemote) EXPECT_EQ(part->getOpacity(), 255);
    EXPECT_EQ(hand()->getPosition(), Vec2(224, 293.25f));
    EXPECT_FLOAT_EQ(hand()->getRotation(), 120);

    const size_t mark = host.sounds().size();
    tapNode(view->zoomRemote[2]);
    tapNode(view->zoomRemote[2]);
    EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{"click_btn.mp3", "particle sound dress.mp3"}));
    EXPECT_EQ(view->zoomRemote[0]->getImageName(), "SV_ZoomRemote1_1.png");
    EXPECT_FALSE(view->acEffect->isActive());
    host.advance(1.0);
    EXPECT_EQ(view->phase, 2);
    EXPECT_EQ(view->panelTools[0]->getOpacity(), 150);
    EXPECT_EQ(view->panelTools[1]->getOpacity(), 255);
    for (Sprite* part : view->zoomRemote) EXPECT_EQ(part->getOpacity(), 0);
    EXPECT_EQ(hand()->getPosition(), view->panelToolHomes[1]);
}

// Each tap test compares one exact opacity: an item at any other value picks nothing.
TEST_F(SleepViewTest, ItemsAtAnyOtherOpacityThan255PickNothing) {
    playTo(3);
    struct Case {
        int phase;
        Sprite* item;
    };
    const std::vector<Case> cases{{3, view->pasteSprite}, {4, view->brushSprite}, {5, view->panelTools[2]}};
    for (const Case& c : cases) {
        view->phase = c.phase;
        if (c.phase == 5) view->brushPopup->setPosition(kit::PARKED);
        for (uint8_t opacity : {uint8_t(254), uint8_t(253), uint8_t(150), uint8_t(0)}) {
            SCOPED_TRACE(testing::Message() << c.item->getName() << " at " << int(opacity));
            c.item->setOpacity(opacity);
            const Vec2 home = c.item->getPosition();
            const size_t mark = host.sounds().size();
            const Vec2 p = middleOf(c.item);
            host.down(p.x, p.y);
            host.frames(1);
            EXPECT_TRUE(soundsSince(mark).empty());
            if (opacity != SleepView::PICKED) {
                // Moving does nothing either (a 254 item was picked before, and would follow).
                host.move(p.x + 40, p.y + 40);
                host.frames(1);
                EXPECT_EQ(c.item->getPosition(), home);
            }
            host.up(p.x, p.y);
            host.frames(1);
            host.advance(0.6);
            c.item->stopAllActions();
            c.item->setPosition(home);
        }
    }
}

// An early release: home in 0.5 s, every listener (the pause panel too) deaf for 0.55 s, the
// hint shown again and the item usable again.
TEST_F(SleepViewTest, AnEarlyReleaseSendsTheItemHomeAndHoldsAllInputOff) {
    struct Case {
        int phase;
        const char* item;
        Vec2 to;  // short of the target
    };
    for (const Case& c : {Case{3, "pasteSprite", {470, 250}}, Case{4, "brushSprite", {470, 300}},
                          Case{5, "panelTools[2]", {600, 420}}}) {
        SCOPED_TRACE(c.item);
        host.relaunch();
        host.runScene(SleepView::createScene());
        view = host.screenAs<SleepView>();
        start = host.frame();
        playTo(c.phase);
        auto* item = dynamic_cast<Sprite*>(host.node(c.item));
        ASSERT_NE(item, nullptr);
        const Vec2 home = item->getPosition();
        dragItem(item, c.to, 8);
        const uint64_t released = host.frame();
        EXPECT_FALSE(engine::EventDispatcher::getInstance().isEnabled());
        EXPECT_EQ(item->getOpacity(), SleepView::PICKED);

        // A tap on the pause button during the hold is dropped.
        tapNode(view->pausePanel->pauseButton);
        EXPECT_FALSE(view->pausePanel->popupShown);

        host.frames(int(released + 30 - host.frame()));  // 0.5 s after the release
        EXPECT_EQ(item->getPosition(), home);
        EXPECT_EQ(item->getOpacity(), 255);
        EXPECT_FALSE(engine::EventDispatcher::getInstance().isEnabled());
        host.frames(int(released + 32 - host.frame()));
        EXPECT_TRUE(handShown()) << "the hint again";
        EXPECT_FALSE(engine::EventDispatcher::getInstance().isEnabled());
        host.frames(int(released + 33 - host.frame()));  // 0.55 s
        EXPECT_TRUE(engine::EventDispatcher::getInstance().isEnabled());
        if (c.phase == 4) {
            EXPECT_EQ(item->getImageName(), "SV_Brush.png");
            EXPECT_EQ(view->pasteOnBrushSprite->getOpacity(), 255);
        }

        tapNode(view->pausePanel->pauseButton);
        EXPECT_TRUE(view->pausePanel->popupShown);
        tapNode(view->pausePanel->noButton);
        // The item can be picked up again.
        const Vec2 p = middleOf(item);
        host.down(p.x, p.y);
        host.frames(1);
        EXPECT_EQ(item->getOpacity(), SleepView::PICKED);
        host.up(p.x, p.y);
        host.frames(1);
    }
}

TEST_F(SleepViewTest, ReleasingTheBrushStopsEverySoundButThePasteDoesNot) {
    playTo(3);
    auto& audio = engine::Audio::getInstance();
    const unsigned loop = audio.playEffect("alarm.mp3", true);
    dragItem(view->pasteSprite, {470, 250}, 5);
    EXPECT_TRUE(audio.isEffectPlaying(loop));
    host.advance(0.6);
    dragItem(view->pasteSprite, {269, 100}, 12);
    host.advance(0.55);
    ASSERT_EQ(view->phase, 4);
    dragItem(view->brushSprite, {470, 300}, 5);
    EXPECT_FALSE(audio.isEffectPlaying(loop));
}

TEST_F(SleepViewTest, BrushingProgressIsKeptAcrossReleasesAndTheFiftiethMoveClears) {
    playTo(4);
    Sprite* brush = view->brushSprite;
    Sprite* dust = view->dustSprite;
    EXPECT_EQ(view->pasteOnBrushSprite->getOpacity(), 255);
    // The brush at (400, 500) puts its head over the mouth; (400, 300) does not.
    down(brush->getParent(), brush->getPosition());
    EXPECT_EQ(brush->getImageName(), "SV_Brush1.png");
    EXPECT_EQ(view->pasteOnBrushSprite->getOpacity(), 0);
    moveTo(brush->getParent(), {400, 300});
    EXPECT_EQ(dust->getOpacity(), 255);
    for (int i = 0; i < 20; ++i) moveTo(brush->getParent(), {400.0f + float(i % 2) * 10, 500});
    EXPECT_EQ(dust->getOpacity(), 255 - 20 * 5);
    up(brush->getParent(), {400, 500});
    host.advance(0.6);
    EXPECT_EQ(dust->getOpacity(), 155) << "kept across the release";

    down(brush->getParent(), brush->getPosition());
    for (int i = 0; i < 29; ++i) moveTo(brush->getParent(), {400.0f + float(i % 2) * 10, 500});
    EXPECT_EQ(dust->getOpacity(), 10) << "49 moves";
    EXPECT_EQ(brush->getOpacity(), SleepView::PICKED);
    moveTo(brush->getParent(), {400, 500});
    EXPECT_EQ(dust->getOpacity(), 0) << "the 50th clears";
    EXPECT_EQ(brush->getOpacity(), SleepView::PLACED);
    EXPECT_EQ(brush->getPosition(), kit::PARKED);
    up(view, {400, 500});
    EXPECT_TRUE(engine::EventDispatcher::getInstance().isEnabled()) << "a placed brush is no early release";
    EXPECT_EQ(view->phase, 4);
    host.advance(1.0);
    EXPECT_EQ(view->phase, 5);
    EXPECT_EQ(view->targetPoint, Vec2(392, 497.75f));
    EXPECT_EQ(view->brushPopup->getPosition(), kit::PARKED);
    EXPECT_EQ(view->panelTools[2]->getOpacity(), 255);
    EXPECT_EQ(view->panelTools[0]->getOpacity(), 150);
}

TEST_F(SleepViewTest, TheBrushingSoundPlaysAtMostOncePer0_73Seconds) {
    playTo(4);
    Sprite* brush = view->brushSprite;
    down(brush->getParent(), brush->getPosition());
    // 40 frames (0.67 s) of brushing: one sound; 6 frames more pass 0.73 s: a second one.
    for (int i = 0; i < 40; ++i) moveTo(brush->getParent(), {400.0f + float(i % 2) * 10, 500});
    EXPECT_EQ(soundCount("brush_teeth.mp3"), 1u);
    for (int i = 0; i < 6; ++i) moveTo(brush->getParent(), {400.0f + float(i % 2) * 10, 500});
    EXPECT_EQ(soundCount("brush_teeth.mp3"), 2u);
}

// The tea's drop point moves to (392, 497.75) with phase 5: a cup whose box holds the new
// point but not the old one is drunk.
TEST_F(SleepViewTest, TheCupIsDroppedOnThePhaseFiveTargetPoint) {
    playTo(5);
    Sprite* cup = view->panelTools[2];
    const auto size = cup->getContentSize();
    const Vec2 at{392 + size.width / 2 - 4, 497};  // box from 388: holds x 392, not 383
    const size_t mark = host.sounds().size();
    dragItem(cup, at, 10, false);
    EXPECT_EQ(cup->getOpacity(), SleepView::PLACED);
    EXPECT_EQ(cup->getImageName(), "SV_TeaPart1.png");
    EXPECT_EQ(cup->getPosition(), Vec2(395, 458.01f));
    up(view, at);
    host.advance(1.0);
    EXPECT_EQ(cup->getImageName(), "SV_TeaPart2.png");
    host.advance(1.0);
    EXPECT_EQ(soundsSince(mark),
              (std::vector<std::string>{"click_btn.mp3", "particle sound dress.mp3", "factory_success.mp3"}));
    EXPECT_EQ(view->doneButton->getOpacity(), 255);
    for (Sprite* item : {view->sidePanel, view->panelTools[0], view->panelTools[1], cup})
        EXPECT_EQ(item->getPosition(), kit::PARKED);
    ASSERT_NE(view->completeParticle1, nullptr);
    ASSERT_NE(view->completeParticle2, nullptr);
    EXPECT_EQ(view->completeParticle1->getLocalZOrder(), 100);
    EXPECT_EQ(view->completeParticle2->getPosition(), Vec2(384, 1200));
}

TEST_F(SleepViewTest, TheWholeRoutinePlaysItsPhasesInOrderWithTheirSounds) {
    playTo(5);
    dragItem(view->panelTools[2], view->targetPoint, 12);
    host.advance(2.05);
    tapSeen(view->doneButton);
    const uint64_t tapped = host.frame();
    tapNode(view->doneButton);  // at opacity 0 now: nothing more
    const std::vector<std::string> expected{
        "alarm.mp3",
        "click_btn.mp3",
        "particle sound dress.mp3",  // wake up
        "click_btn.mp3",             // remote icon
        "click_btn.mp3",
        "particle sound dress.mp3",  // its button
        "click_btn.mp3",             // brushing icon
        "click_btn.mp3",
        "particle sound dress.mp3",  // paste on the brush
        "click_btn.mp3",
        "brush_teeth.mp3",           // brushing
        "particle sound dress.mp3",  // clean teeth
        "click_btn.mp3",
        "particle sound dress.mp3",  // tea
        "factory_success.mp3",
        "click_btn.mp3",  // done
    };
    std::vector<std::string> heard = soundsSince(0);
    // The brushing sound repeats with the length of the scrub; count each run of it once.
    auto twice = [](const std::string& a, const std::string& b) { return a == b && a == "brush_teeth.mp3"; };
    heard.erase(std::unique(heard.begin(), heard.end(), twice), heard.end());
    EXPECT_EQ(heard, expected);
    host.frames(int(tapped + 28 - host.frame()));
    EXPECT_EQ(host.sceneName(), "SleepView");
    host.frames(4);
    EXPECT_EQ(host.sceneName(), "Level_screen");
    // The morning routine unlocks nothing.
    const nlohmann::json store = host.dump().at("store");
    for (const auto& [key, value] : store.items()) EXPECT_EQ(key.rfind("isLevel", 0), std::string::npos) << key;
}

}  // namespace
