// Beard cleaning played with real touches: the intro gate, the leaves, the brush's ten
// targets, soap's rubs, the rinse's hit count and cut-off, progress kept across lifts, the
// shower's loop, the done button and the completion.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "BeardCleanDriver.h"
#include "core/PersistedKeys.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "kit/Helpers.h"
#include "kit/HintHelper.h"
#include "kit/SettingPanel.h"
#include "platform/qa/TestHost.h"
#include "screens/grooming/BeardCleanView.h"

using engine::Audio;
using engine::Sprite;
using engine::Vec2;

namespace {

constexpr const char* CLICK = "click_btn.mp3";
constexpr const char* STEP_SOUND = "particle sound dress.mp3";

bool near(Vec2 a, Vec2 b) {
    return a.distance(b) < 0.01f;
}

class BeardCleanViewTest : public ::testing::Test {
protected:
    void SetUp() override { view = drive.open(); }

    // Leaves, brush and soap done: the shower is the usable tool.
    void upToShower() {
        drive.passIntro();
        drive.clearLeaves();
        drive.finishBrush();
        drive.finishSoap();
        ASSERT_EQ(view->toolSprites[2]->getOpacity(), 255);
    }

    // Drawn: what the child sees of the tools depends on the snapshot over the face.
    qa::TestHost host;
    beardclean::Driver drive{host};
    BeardCleanView* view = nullptr;
};

TEST_F(BeardCleanViewTest, IntroGateIgnoresLeavesAndToolsForTwoSeconds) {
    // Inside the gate: the story card hides the leaves, and a leaf tap and a tap on the (not
    // yet usable) brush change nothing.
    drive.expectUnseen(view->leafSprites[0], "under the story card");
    drive.tap(view->leafSprites[0]->getPosition());
    EXPECT_EQ(view->leafSprites[0]->getOpacity(), 255);
    EXPECT_EQ(drive.count(CLICK), 0);
    EXPECT_NE(view->storySprite->getPosition(), kit::PARKED);

    host.advance(1.8);  // 2.1 s since creation
    EXPECT_EQ(view->storySprite->getPosition(), kit::PARKED);
    EXPECT_FALSE(view->hintHelper->hands[0]->isVisible()) << "the hint hand waits until 2.5 s";
    drive.expectSeen(view->leafSprites[0], "once the card is gone");
    drive.tap(view->leafSprites[0]->getPosition());
    EXPECT_EQ(view->leafSprites[0]->getOpacity(), 254);
    EXPECT_EQ(drive.count(CLICK), 1);
    host.advance(0.5);
    EXPECT_TRUE(view->hintHelper->hands[0]->isVisible());
}

TEST_F(BeardCleanViewTest, LeavesFallOnceAndTheFourthUnlocksTheBrush) {
    drive.passIntro();
    Sprite* first = view->leafSprites[0];
    const Vec2 at = first->getPosition();
    drive.tap(at);
    drive.tap(at);  // the same place again: the leaf is already falling, nothing more
    EXPECT_EQ(drive.count(CLICK), 1);
    host.advance(0.7);
    EXPECT_FLOAT_EQ(first->getPositionY(), at.y - 1500);

    for (int k = 1; k < 3; ++k) {
        drive.expectSeen(view->leafSprites[size_t(k)], "before its tap");
        drive.tap(view->leafSprites[size_t(k)]->getPosition());
    }
    EXPECT_EQ(view->toolSprites[0]->getOpacity(), 150);
    EXPECT_EQ(drive.count(STEP_SOUND), 0);
    drive.expectSeen(view->leafSprites[3], "before its tap");
    drive.tap(view->leafSprites[3]->getPosition());
    EXPECT_EQ(view->toolSprites[0]->getOpacity(), 255);
    EXPECT_EQ(drive.count(STEP_SOUND), 1);
    EXPECT_EQ(view->successParticle->getPosition(), view->beardSprite1->getPosition());

    // The all-gone test belongs to a leaf hit: later taps elsewhere do not celebrate again.
    drive.tap({600, 600});
    drive.tap({200, 300});
    EXPECT_EQ(drive.count(STEP_SOUND), 1);
}

TEST_F(BeardCleanViewTest, LockedToolsIgnoreTaps) {
    drive.passIntro();
    for (int k = 0; k < 3; ++k) {
        drive.down(drive.toolAt(k));
        EXPECT_EQ(view->toolState, 0) << "tool " << k;
        drive.up(drive.toolAt(k));
    }
    EXPECT_EQ(drive.count(CLICK), 0);
    EXPECT_EQ(drive.count("spa_shower.mp3"), 0);
}

TEST_F(BeardCleanViewTest, BrushResetsOnlyAtTheTenthTarget) {
    drive.passIntro();
    drive.clearLeaves();
    Vec2 finger = drive.toolAt(0);
    drive.down(finger);
    ASSERT_EQ(view->toolState, 1);
    // Target 8 lies apart from the others, so the nine first never brush it on the way.
    for (int k : {0, 1, 2, 3, 4, 5, 9, 6, 7}) {
        drive.aimBrushAt(k, finger);
        EXPECT_EQ(view->brushTargets[size_t(k)]->getTag(), 1) << "target " << k;
    }
    EXPECT_EQ(view->brushHits, 9);
    EXPECT_EQ(view->toolSprites[1]->getOpacity(), 150);
    EXPECT_EQ(view->brushTargets[8]->getTag(), 0);

    drive.aimBrushAt(8, finger);
    EXPECT_EQ(view->brushHits, 0);
    for (Sprite* t : view->brushTargets) EXPECT_EQ(t->getTag(), 0);
    EXPECT_EQ(view->scratch.lastStamp, nullptr);
    EXPECT_EQ(view->toolState, 0);
    EXPECT_EQ(view->toolSprites[0]->getOpacity(), 150);
    EXPECT_EQ(view->toolSprites[1]->getOpacity(), 255);
    EXPECT_TRUE(view->toolShadows[0]->isVisible());
    EXPECT_EQ(drive.count(STEP_SOUND), 2);  // leaves, brush
    host.advance(0.3);
    EXPECT_TRUE(near(drive.toolAt(0), view->toolHome[0]));
    drive.expectSeen(view->toolSprites[0], "back on its tray");
    // The finger still down and moving: the brush is done and stays in its tray.
    drive.move(finger + Vec2(30, 0));
    EXPECT_TRUE(near(drive.toolAt(0), view->toolHome[0]));
}

TEST_F(BeardCleanViewTest, SoapKthRubShowsThreeTimesKMinusOneAnd85thEndsTheStep) {
    drive.passIntro();
    drive.clearLeaves();
    drive.finishBrush();
    const Vec2 home = drive.toolAt(1);
    drive.down(home);
    ASSERT_EQ(view->toolState, 2);
    const Vec2 at = view->soapSpots[16]->getPosition();
    // Reach the spot from below, where no other spot lies on the way.
    drive.move({at.x, at.y - 200});
    ASSERT_EQ(view->soapSpots[16]->getOpacity(), 0);

    Sprite* spot = view->soapSpots[16];
    Sprite* neverRubbed = view->soapSpots[0];  // the top left corner of the beard
    int rubs = 0;
    struct Row {
        int rub;
        int opacity;
    };
    for (Row row : {Row{1, 0}, Row{2, 3}, Row{10, 27}, Row{84, 249}}) {
        drive.rubSoap(at, row.rub - rubs);
        rubs = row.rub;
        EXPECT_EQ(spot->getOpacity(), row.opacity) << "rub " << row.rub;
        EXPECT_EQ(view->foamLevel[16], 3 * row.rub) << "rub " << row.rub;
        EXPECT_EQ(view->toolState, 2);
    }
    EXPECT_EQ(neverRubbed->getOpacity(), 0);
    drive.rubSoap(at, 1);  // the 85th
    EXPECT_EQ(view->toolState, 0);
    for (Sprite* s : view->soapSpots) EXPECT_EQ(s->getOpacity(), 255);
    EXPECT_EQ(view->toolSprites[1]->getOpacity(), 150);
    EXPECT_EQ(view->toolSprites[2]->getOpacity(), 255);
    EXPECT_TRUE(view->toolShadows[1]->isVisible());
    EXPECT_EQ(drive.count(STEP_SOUND), 3);
}

TEST_F(BeardCleanViewTest, RubSoundsPlayOnceAndAgainAfterTheirPause) {
    // The brush's pause and the soap's differ; the finger keeps moving clear of every target
    // and spot, so only the sound's own pause spaces the plays.
    struct Case {
        int tool;
        double pause;
    };
    drive.passIntro();
    drive.clearLeaves();
    for (const Case& c : {Case{1, 0.73}, Case{2, 0.65}}) {
        SCOPED_TRACE(c.tool);
        if (c.tool == 2) drive.finishBrush();
        host.advance(1.0);  // the last pause is over
        const size_t mark = host.sounds().size();
        drive.down(drive.toolAt(c.tool - 1));
        ASSERT_EQ(view->toolState, c.tool);
        for (int f = 0; f < 100; ++f) drive.move({650.0f + float(f % 2), 900});
        drive.up({650, 900});
        std::vector<double> times;
        for (size_t i = mark; i < host.sounds().size(); ++i)
            if (host.sounds()[i].file == "rub1.mp3") times.push_back(host.sounds()[i].time);
        ASSERT_GE(times.size(), 2u);
        for (size_t i = 1; i < times.size(); ++i) {
            EXPECT_GE(times[i] - times[i - 1], c.pause - 1e-6);
            EXPECT_LT(times[i] - times[i - 1], c.pause + 2.5 / 60);
        }
    }
}

TEST_F(BeardCleanViewTest, RinseHitsSet256MinusHAndStopAtThe216th) {
    upToShower();
    Vec2 finger = drive.toolAt(2);
    drive.down(finger);
    ASSERT_EQ(view->toolState, 3);
    // Hold the jet over one place: every move hits each spot under it until each has taken a
    // hit numbered 216 or later.
    const Vec2 at = view->soapSpots[16]->getPosition();
    drive.glide(finger, {at.x, at.y - 250});
    ASSERT_EQ(view->rinseHits, 0);
    drive.move(at);
    const int firstMove = view->rinseHits;
    ASSERT_GT(firstMove, 1) << "one move rinses several spots";
    // The first move's hits in spot order: 255 (unchanged to the eye), 254, 253, ...
    int h = 1;
    for (Sprite* s : view->soapSpots) {
        if (s->getOpacity() == 255) continue;
        ++h;
        EXPECT_EQ(s->getOpacity(), 256 - h);
    }
    EXPECT_EQ(h, firstMove);

    for (int i = 0; i < 400 && view->toolState == 3; ++i) drive.move(at + Vec2(i % 2 == 0 ? 1.0f : -1.0f, 0));
    const int stalled = view->rinseHits;
    EXPECT_GE(stalled, 216);
    ASSERT_LT(stalled, 230) << "the place holds fewer than 15 spots";
    std::set<int> levels;
    for (Sprite* s : view->soapSpots) {
        if (s->getOpacity() == 255) continue;
        EXPECT_LE(s->getOpacity(), 40) << "a spot under the jet is still rinsable";
        EXPECT_GE(s->getOpacity(), 256 - stalled);
        levels.insert(s->getOpacity());
    }
    EXPECT_EQ(int(levels.size()), firstMove) << "each spot under the jet ends on its own last hit";
    drive.move(at + Vec2(1, 0));
    EXPECT_EQ(view->rinseHits, stalled);

    // The rest of the beard is still at 255: the 230th hit remains reachable.
    drive.finishRinse();
    EXPECT_EQ(view->rinseHits, 230);
    EXPECT_EQ(view->toolState, 0);
    for (Sprite* s : view->soapSpots) EXPECT_EQ(s->getOpacity(), 0);
    EXPECT_FALSE(view->dirtSprites[1]->isVisible());
    EXPECT_EQ(view->toolSprites[2]->getOpacity(), 150);
    EXPECT_EQ(view->toolSprites[2]->getImageName(), "BeardView_Tool3.png");
    EXPECT_EQ(view->showerHitBox->getPosition(), Vec2(500000, 500000));
    EXPECT_FALSE(view->showerParticle->isVisible());
    EXPECT_FALSE(Audio::getInstance().isEffectPlaying(view->showerSoundId));
}

// One move that scores several hits across 230 ends the step: a test after the loop for
// exactly 230 would pass it by and leave the player stuck.
TEST_F(BeardCleanViewTest, RinseEndsWhenOneMoveCrosses230) {
    upToShower();
    Vec2 finger = drive.toolAt(2);
    drive.down(finger);
    const Vec2 at = view->soapSpots[16]->getPosition();
    drive.glide(finger, {at.x, at.y - 250});
    ASSERT_EQ(view->rinseHits, 0);
    // As if 228 hits were already scored elsewhere; this move hits more than two spots.
    view->rinseHits = 228;
    view->rinseLevel = 28 + 1;
    drive.move(at);
    EXPECT_EQ(view->toolState, 0);
    for (Sprite* s : view->soapSpots) EXPECT_EQ(s->getOpacity(), 0);
    host.advance(1.1);
    EXPECT_EQ(view->doneButton->getOpacity(), 255);
}

TEST_F(BeardCleanViewTest, LiftingKeepsProgressAndPickingAgainContinues) {
    drive.passIntro();
    drive.clearLeaves();

    // Brush: five targets, lift, pick again, the other five.
    Vec2 finger = drive.toolAt(0);
    drive.down(finger);
    for (int k : {0, 1, 2, 3, 4}) drive.aimBrushAt(k, finger);
    const int before = view->brushHits;
    ASSERT_GE(before, 5);
    drive.up(finger);
    host.advance(0.3);
    EXPECT_TRUE(near(drive.toolAt(0), view->toolHome[0]));
    EXPECT_EQ(view->brushHits, before);
    EXPECT_TRUE(view->toolShadows[0]->isVisible());
    finger = drive.toolAt(0);
    drive.down(finger);
    for (int k : {5, 9, 6, 7, 8}) drive.aimBrushAt(k, finger);
    EXPECT_EQ(view->toolSprites[1]->getOpacity(), 255);
    drive.up(finger);
    host.advance(0.3);

    // Soap: 40 rubs, lift, 45 more on the same spot.
    const Vec2 at = view->soapSpots[16]->getPosition();
    drive.down(drive.toolAt(1));
    drive.glide(drive.toolAt(1), at);
    drive.rubSoap(at, 40);
    const int level = view->foamLevel[16];
    drive.up(at);
    host.advance(0.3);
    EXPECT_EQ(view->foamLevel[16], level);
    drive.down(drive.toolAt(1));
    drive.glide(drive.toolAt(1), at);
    for (int i = 0; i < 85 && view->toolState == 2; ++i) drive.rubSoap(at, 1);
    EXPECT_EQ(view->toolSprites[2]->getOpacity(), 255);
    EXPECT_LE(view->foamLevel[16], 255);
    drive.up(at);
    host.advance(0.3);

    // Shower: some hits, lift, the rest.
    drive.down(drive.toolAt(2));
    drive.glide(drive.toolAt(2), at);
    const int hits = view->rinseHits;
    ASSERT_GT(hits, 0);
    drive.up(at);
    host.advance(0.3);
    EXPECT_EQ(view->rinseHits, hits);
    drive.finishRinse();
    EXPECT_EQ(view->rinseHits, 230);
}

TEST_F(BeardCleanViewTest, PickingAToolOnItsWayBackStopsTheReturn) {
    drive.passIntro();
    drive.clearLeaves();
    drive.down(drive.toolAt(0));
    const Vec2 far{380, 400};
    drive.glide(drive.toolAt(0), far);
    drive.up(far);
    // Two frames into the 0.2 s return: pick the brush where it is now, and hold it still.
    const Vec2 now = drive.toolAt(0);
    ASSERT_NE(now, view->toolHome[0]);
    drive.down(now);
    ASSERT_EQ(view->toolState, 1);
    drive.move(now + Vec2(0, 20));
    host.advance(0.3);
    EXPECT_TRUE(near(drive.toolAt(0), now + Vec2(0, 20))) << "the brush slid home out of the finger";
}

TEST_F(BeardCleanViewTest, ShowerTouchedWithoutMovingSwapsImageAndSound) {
    upToShower();
    const Vec2 home = drive.toolAt(2);
    drive.down(home);
    EXPECT_EQ(view->toolSprites[2]->getImageName(), "BeardView_UseTool_3.png");
    EXPECT_TRUE(Audio::getInstance().isEffectPlaying(view->showerSoundId));
    EXPECT_FALSE(view->toolShadows[2]->isVisible());
    drive.up(home);
    EXPECT_EQ(view->toolSprites[2]->getImageName(), "BeardView_Tool3.png");
    EXPECT_FALSE(Audio::getInstance().isEffectPlaying(view->showerSoundId));
    host.advance(0.1);
    EXPECT_FALSE(view->toolShadows[2]->isVisible());
    host.advance(0.15);
    EXPECT_TRUE(view->toolShadows[2]->isVisible());
}

// Only the shower's release stops a sound, and only its own loop.
TEST_F(BeardCleanViewTest, WhichReleasesStopSounds) {
    drive.passIntro();
    drive.clearLeaves();
    const unsigned other = Audio::getInstance().playEffect("A_Razor_Loop.mp3", true);
    struct Row {
        int tool;
        bool loopStops;
    };
    for (Row row : {Row{0, false}, Row{1, false}, Row{2, true}}) {
        SCOPED_TRACE(row.tool);
        Sprite* tool = view->toolSprites[size_t(row.tool)];
        tool->setOpacity(255);  // each tool usable in turn; the steps are played elsewhere
        const Vec2 home = drive.toolAt(row.tool);
        drive.down(home);
        ASSERT_EQ(view->toolState, row.tool + 1);
        drive.glide(home, {home.x, home.y + 60});
        const unsigned shower = view->showerSoundId;
        drive.up({home.x, home.y + 60});
        EXPECT_EQ(view->toolState, 0);
        if (row.loopStops) {
            EXPECT_FALSE(Audio::getInstance().isEffectPlaying(shower));
        }
        EXPECT_TRUE(Audio::getInstance().isEffectPlaying(other));
        tool->setOpacity(150);
        host.advance(0.3);
    }
    EXPECT_EQ(drive.count("spa_shower.mp3"), 1);
}

// A touch whose end never arrives (the window minimised while the shower is held) must not
// leave its loop playing when the shower is picked again, nor after the level is gone.
TEST_F(BeardCleanViewTest, ShowerLoopIsStoppedBeforeAnotherStartsAndWhenTheScreenGoes) {
    upToShower();
    const Vec2 home = drive.toolAt(2);
    drive.down(home);
    const unsigned first = view->showerSoundId;
    ASSERT_TRUE(Audio::getInstance().isEffectPlaying(first));
    host.background();
    drive.up(home);  // dropped: the frame loop is stopped
    host.foreground();
    drive.down(home);
    const unsigned second = view->showerSoundId;
    ASSERT_NE(second, first);
    EXPECT_FALSE(Audio::getInstance().isEffectPlaying(first)) << "the first loop plays on for ever";
    EXPECT_TRUE(Audio::getInstance().isEffectPlaying(second));

    // Still held when the level is replaced.
    ASSERT_TRUE(host.showScene("Level_screen"));
    host.frames(1);
    EXPECT_FALSE(Audio::getInstance().isEffectPlaying(second)) << "the loop outlived its screen";
}

TEST_F(BeardCleanViewTest, CompletionUnlocksShavingAndTheDoneButtonLeavesOnce) {
    drive.passIntro();
    const Vec2 done = view->doneButton->getPosition();
    drive.tap(done);  // opacity 0: nothing
    EXPECT_EQ(drive.count(CLICK), 0);

    drive.clearLeaves();
    drive.finishBrush();
    drive.finishSoap();
    drive.finishRinse();
    ASSERT_EQ(view->toolState, 0);
    host.advance(0.9);  // the release took a frame: 0.93 s after the rinse's end
    EXPECT_EQ(view->doneButton->getOpacity(), 0);
    EXPECT_EQ(drive.count("factory_success.mp3"), 0);
    host.advance(0.2);
    EXPECT_EQ(view->doneButton->getOpacity(), 255);
    drive.expectSeen(view->doneButton, "at the end");
    EXPECT_EQ(drive.count("factory_success.mp3"), 1);
    EXPECT_NE(host.node("completeParticle1"), nullptr);
    EXPECT_NE(host.node("completeParticle2"), nullptr);
    EXPECT_FALSE(host.store().getBoolForKey(core::keys::levelLockedKey(2), true));

    const int clicks = drive.count(CLICK);
    drive.tap(done);
    EXPECT_EQ(view->doneButton->getOpacity(), 0);
    drive.tap(done);  // within the 0.5 s: nothing more
    EXPECT_EQ(drive.count(CLICK), clicks + 1);
    EXPECT_EQ(host.sceneName(), "BeardCleanView");
    host.advance(0.5);
    EXPECT_EQ(host.sceneName(), "Level_screen");
}

TEST_F(BeardCleanViewTest, BackKeyOpensThePausePopup) {
    drive.passIntro();
    host.back();
    EXPECT_TRUE(view->settingPanel->popupShown);
    EXPECT_EQ(host.sceneName(), "BeardCleanView");
}

}  // namespace
