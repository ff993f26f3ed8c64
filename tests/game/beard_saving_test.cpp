// The shave level played with real touches through the whole input path: the cream's 37 of 38
// spots, the scissors' foam-and-pieces rule, the shaver's scratch-off with its 20 targets, the
// plucker's raised hit box, what a lifted finger stops and keeps, and the way out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "core/GameState.h"
#include "core/PersistedKeys.h"
#include "engine/Audio.h"
#include "engine/RenderTexture.h"
#include "game/seen_checks.h"
#include "kit/SettingPanel.h"
#include "platform/qa/TestHost.h"
#include "screens/grooming/BeardSaving.h"

using engine::Node;
using engine::Sprite;
using engine::Vec2;
using seen_checks::seenWhereTouched;

namespace {

// The layer is squeezed 0.85 about y 512: a layer point is drawn (and touched) here.
float pictureY(float layerY) {
    return 512 + (layerY - 512) * 0.85f;
}

// Positions go through the touch conversion, which rounds in the last float bits.
void expectAt(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f);
    EXPECT_NEAR(actual.y, expected.y, 0.01f);
}

class BeardSavingTest : public ::testing::Test {
protected:
    // Drawn: what the child sees of the tools depends on the snapshot over the face.
    BeardSavingTest() = default;

    void SetUp() override {
        host.boot();
        restart();
    }
    // A fresh level, touchable: the listeners are registered after 0.2 s.
    void restart() {
        ASSERT_TRUE(host.showScene("BeardSaving"));
        screen = host.screenAs<BeardSaving>();
        ASSERT_NE(screen, nullptr);
        host.advance(0.3);
    }

    // Touches at layer points.
    void down(Vec2 p) {
        host.down(p.x, pictureY(p.y));
        host.frames(1);
        last = p;
    }
    void moveTo(Vec2 p) {
        host.move(p.x, pictureY(p.y));
        host.frames(1);
        last = p;
    }
    void lift() {
        host.up(last.x, pictureY(last.y));
        host.frames(1);
    }
    void tapAt(Vec2 p) {
        down(p);
        lift();
    }
    // A finger's travel: moves of at most `step` points from the last point to `to`.
    void glide(Vec2 to, float step = 8) {
        const Vec2 from = last;
        const int n = std::max(1, int(std::ceil(from.distance(to) / step)));
        for (int i = 1; i <= n; ++i) moveTo(from + (to - from) * (float(i) / float(n)));
    }
    // The tool is seen on its tray before the finger picks it up.
    void pick(int tool) {
        EXPECT_TRUE(seenWhereTouched(host, screen->toolSprites[size_t(tool - 1)])) << "on its tray";
        down(screen->toolHome[size_t(tool - 1)]);
    }
    // The tool in the hand is seen above the snapshot while it works.
    void expectInHandSeen(int tool) {
        EXPECT_TRUE(seenWhereTouched(host, screen->toolInHand[size_t(tool - 1)])) << "in the hand";
    }

    // Each step played as a child would, from picking the tool to lifting the finger.
    void playCream() {
        pick(1);
        for (size_t i = 0; i < screen->foamSpots.size(); ++i) {
            moveTo(screen->foamSpots[i]->getPosition());
            if (i == 0) expectInHandSeen(1);
        }
        lift();
        ASSERT_EQ(screen->toolSprites[1]->getOpacity(), 255) << "the cream step did not end";
    }
    void playScissors() {
        pick(2);
        for (size_t i = 0; i < screen->foamSpots.size(); ++i) {
            moveTo(screen->foamSpots[i]->getPosition());
            if (i == 0) expectInHandSeen(2);
        }
        for (Sprite* part : screen->hairParts) moveTo(part->getPosition());
        lift();
        ASSERT_EQ(screen->toolSprites[2]->getOpacity(), 255) << "the scissors step did not end";
    }
    // The stamp tested lies near the previous touch point plus (-10, +80): the finger runs
    // (10, 80) below the targets.
    static Vec2 shaverFingerFor(const Sprite* target) { return target->getPosition() + Vec2(10, -80); }
    void shaveTargets(size_t from, size_t to) {
        for (size_t j = from; j < to; ++j) glide(shaverFingerFor(screen->shaveTargets[j]));
    }
    void playShaver() {
        pick(3);
        shaveTargets(0, 1);
        expectInHandSeen(3);
        shaveTargets(1, screen->shaveTargets.size());
        lift();
        ASSERT_EQ(screen->toolSprites[3]->getOpacity(), 255) << "the shaver step did not end";
    }
    static Vec2 pluckerFingerFor(const Sprite* hair) { return hair->getPosition() - Vec2(0, 70); }
    void playPlucker() {
        pick(4);
        for (size_t i = 0; i < screen->eyebrowHairs.size(); ++i) {
            moveTo(pluckerFingerFor(screen->eyebrowHairs[i]));
            if (i == 0) expectInHandSeen(4);
        }
        lift();
    }

    int played(const std::string& file) const {
        const auto& s = host.sounds();
        return int(std::count_if(s.begin(), s.end(), [&](const auto& r) { return r.file == file; }));
    }
    std::vector<double> playTimes(const std::string& file) const {
        std::vector<double> times;
        for (const auto& r : host.sounds())
            if (r.file == file) times.push_back(r.time);
        return times;
    }

    qa::TestHost host;
    BeardSaving* screen = nullptr;
    Vec2 last;
};

TEST_F(BeardSavingTest, CreationLaysOutTheTrayTheLayersAndTheLocks) {
    // Tools 90 points lower on the tall screen, squeezed 0.85; only the cream usable.
    ASSERT_TRUE(isIphone5);
    EXPECT_FLOAT_EQ(screen->getScaleY(), 0.85f);
    EXPECT_FLOAT_EQ(screen->trayOffsetY, 90);
    EXPECT_EQ(screen->toolHome[0], Vec2(125.42f, 105.67f - 90));
    EXPECT_EQ(screen->toolHome[3], Vec2(660.55f, 106.67f - 90));
    const std::vector<int> opacities{255, 150, 150, 150};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(screen->toolSprites[k]->getOpacity(), opacities[k]) << k;
        EXPECT_FALSE(screen->toolInHand[k]->isVisible()) << k;
    }
    EXPECT_EQ(screen->doneButton->getOpacity(), 0);

    // What the child sees on arrival: the four tools on the tray, the hair to cut and pluck
    // and the pause button; not the done button, nor the hit boxes and targets tools aim with.
    std::vector<Node*> shown(screen->toolSprites.begin(), screen->toolSprites.end());
    shown.insert(shown.end(), {screen->hairParts[0], screen->eyebrowHairs[0], screen->settingPanel->pauseButton});
    for (Node* node : shown) EXPECT_TRUE(seenWhereTouched(host, node));
    for (Node* node : {static_cast<Node*>(screen->doneButton), static_cast<Node*>(screen->shaveTargets[0]),
                       static_cast<Node*>(screen->scissorsHitBox), static_cast<Node*>(screen->pluckerHitBox)})
        EXPECT_FALSE(seenWhereTouched(host, node));
    // The snapshot is drawn above the backdrop and the character, which share its z.
    const auto& order = screen->getChildren();
    auto at = [&](const Node* n) { return std::find(order.begin(), order.end(), n) - order.begin(); };
    EXPECT_GT(at(screen->scratch.scratchTexture), at(screen->characterSprite));
    EXPECT_GT(at(screen->characterSprite), at(screen->bg2Sprite));
    // The cream's particles sit in the cream's own space, at its nozzle.
    EXPECT_EQ(screen->creamParticle->getParent(), screen->toolInHand[0]);
    EXPECT_EQ(screen->creamParticle->getPosition(), Vec2(-30, 130));
}

TEST(BeardSavingStart, TouchesCountOnlyFromTwoTenthsOfASecond) {
    qa::TestHost host{qa::HostOptions{.renderer = false}};
    host.boot();
    ASSERT_TRUE(host.showScene("BeardSaving"));
    auto* screen = host.screenAs<BeardSaving>();
    const Vec2 home = screen->toolHome[0];
    host.down(home.x, pictureY(home.y));
    host.frames(1);
    host.move(screen->foamSpots[20]->getPosition().x, pictureY(screen->foamSpots[20]->getPosition().y));
    host.frames(1);
    host.up(home.x, pictureY(home.y));
    host.frames(1);
    EXPECT_EQ(screen->foamCount, 0);
    EXPECT_EQ(screen->toolState, 0);

    host.advance(0.2);
    host.tap(home.x, pictureY(home.y));
    EXPECT_EQ(host.sounds().back().file, "click_btn.mp3");
}

TEST_F(BeardSavingTest, OnlyAnUsableToolIsPickedAndATapOnlyClicks) {
    tapAt(screen->toolHome[1]);  // the scissors, still locked
    EXPECT_EQ(played("click_btn.mp3"), 0);
    EXPECT_EQ(screen->toolState, 0);

    screen->creamParticle->stopSystem();
    pick(1);
    EXPECT_EQ(screen->toolState, 1);
    EXPECT_TRUE(screen->creamParticle->isActive()) << "picking the cream restarts its particles";
    lift();
    EXPECT_EQ(played("click_btn.mp3"), 1);
    EXPECT_EQ(screen->foamCount, 0);
    EXPECT_TRUE(screen->toolSprites[0]->isVisible());
}

TEST_F(BeardSavingTest, CreamInHandPutsItsParticlesAtTheNozzleInItsOwnSpace) {
    pick(1);
    moveTo({600, 800});
    EXPECT_TRUE(screen->toolInHand[0]->isVisible());
    EXPECT_FALSE(screen->toolSprites[0]->isVisible());
    expectAt(screen->toolInHand[0]->getPosition(), Vec2(600, 800));
    EXPECT_EQ(screen->creamParticle->getPosition(), Vec2(0, 145));
}

// Spots the cream in the hand covers when the finger is at `p`.
std::set<size_t> spotsUnder(const BeardSaving& s, Vec2 p) {
    const engine::Size size = s.toolInHand[0]->getContentSize();
    const engine::Rect box(p.x - size.width / 2, p.y - size.height / 2, size.width, size.height);
    std::set<size_t> under;
    for (size_t i = 0; i < s.foamSpots.size(); ++i)
        if (box.intersectsRect(s.foamSpots[i]->getBoundingBox())) under.insert(i);
    return under;
}

TEST_F(BeardSavingTest, CreamEndsAtThirtySevenOfThirtyEightSpots) {
    // Spots left bare before one move of the cream, and whether that move ends the step.
    // The cream sits over two neighbouring spots: a test after the loop would see 38 and stick.
    const Vec2 over = screen->foamSpots[16]->getPosition();
    const std::set<size_t> under = spotsUnder(*screen, over);
    ASSERT_GE(under.size(), 2u);
    std::vector<size_t> farAway;
    for (size_t i = 0; i < screen->foamSpots.size(); ++i)
        if (!under.count(i)) farAway.push_back(i);
    ASSERT_GE(farAway.size(), 2u);
    const size_t first = *under.begin(), second = *std::next(under.begin());

    struct Case {
        const char* name;
        std::vector<size_t> bare;
        bool ends;
    };
    const std::vector<Case> cases{
        {"the 37th spot, one far away left bare", {first, farAway[0]}, true},
        {"the 37th and the 38th in one move", {first, second}, true},
        {"only the 36th, two far away left bare", {first, farAway[0], farAway[1]}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        std::set<size_t> bare(c.bare.begin(), c.bare.end());
        ASSERT_EQ(bare.size(), c.bare.size());
        for (size_t i = 0; i < screen->foamSpots.size(); ++i)
            if (!bare.count(i)) screen->foamSpots[i]->setOpacity(255);
        screen->foamCount = int(screen->foamSpots.size() - bare.size());
        const int soundsBefore = played("particle sound dress.mp3");

        pick(1);
        moveTo(over);
        EXPECT_EQ(screen->toolSprites[1]->getOpacity(), c.ends ? 255 : 150);
        EXPECT_EQ(screen->toolSprites[0]->getOpacity(), c.ends ? 150 : 255);
        EXPECT_EQ(screen->toolState, c.ends ? 0 : 1);
        EXPECT_EQ(played("particle sound dress.mp3") - soundsBefore, c.ends ? 1 : 0);
        if (c.ends) {
            EXPECT_EQ(screen->foamCount, 37);
            for (Sprite* spot : screen->foamSpots) EXPECT_EQ(spot->getOpacity(), 255) << "filled in at the end";
            EXPECT_EQ(screen->successParticle->getPosition(), screen->beardSprite1->getPosition());
            EXPECT_FALSE(screen->toolInHand[0]->isVisible());
            EXPECT_EQ(screen->creamParticle->getPosition(), Vec2(500000, 500000));
            EXPECT_FALSE(screen->creamParticle->isActive());
        } else {
            EXPECT_EQ(screen->foamCount, 36);
        }
        lift();
    }
}

TEST_F(BeardSavingTest, ScissorsNeedEveryFoamSpotAndEveryPieceWhicheverComesLast) {
    playCream();
    struct Case {
        const char* name;
        int foamLeft;  // index of the one spot still unsnipped, or -1
        int partLeft;  // index of the one piece still on the face, or -1
        bool moveOntoPiece;
        bool ends;
    };
    const std::vector<Case> cases{
        {"the last piece cut after all the foam", -1, 7, true, true},
        {"the last foam spot snipped after all the pieces", 0, -1, false, true},
        {"all 20 pieces cut, one foam spot left", 0, -1, true, false},
        {"all the foam snipped, one piece left", -1, 7, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        playCream();
        for (size_t i = 0; i < screen->foamSpots.size(); ++i)
            if (int(i) != c.foamLeft) screen->foamSpots[i]->setTag(1);
        for (size_t j = 0; j < screen->hairParts.size(); ++j)
            if (int(j) != c.partLeft) screen->hairParts[j]->setTag(1);
        screen->snippedFoam = c.foamLeft < 0 ? 38 : 37;
        screen->cutParts = c.partLeft < 0 ? 20 : 19;

        pick(2);
        // Piece 7 lies far from spot 0, so a move onto one leaves the other.
        moveTo(c.moveOntoPiece ? screen->hairParts[7]->getPosition() : screen->foamSpots[0]->getPosition());
        EXPECT_EQ(screen->toolSprites[2]->getOpacity(), c.ends ? 255 : 150);
        EXPECT_EQ(screen->toolSprites[1]->getOpacity(), c.ends ? 150 : 255);
        EXPECT_EQ(screen->toolState, c.ends ? 0 : 2);
        lift();
    }
}

TEST_F(BeardSavingTest, ScissorsCountEachSpotAndPieceOnceAndLetThemFall) {
    playCream();
    pick(2);
    const Vec2 onPiece = screen->hairParts[12]->getPosition();
    moveTo(onPiece);
    const int snipped = screen->snippedFoam, cut = screen->cutParts;
    EXPECT_GT(snipped, 0);
    EXPECT_GE(cut, 1);  // the pieces overlap: one snip can take neighbours too
    EXPECT_EQ(screen->hairParts[12]->getTag(), 1);
    moveTo(onPiece);
    moveTo(onPiece);
    EXPECT_EQ(screen->snippedFoam, snipped);
    EXPECT_EQ(screen->cutParts, cut);

    host.advance(1.1);
    EXPECT_FLOAT_EQ(screen->hairParts[12]->getPositionY(), onPiece.y - 800);
    for (Sprite* spot : screen->foamSpots)
        if (spot->getTag() == 1) {
            EXPECT_FLOAT_EQ(spot->getScale(), 0);
        }
    lift();
}

TEST_F(BeardSavingTest, HairFallsOnlyWhereTheToolCutsHair) {
    // Scissors: while their hit box overlaps the stubble. Shaver: while over the character
    // and above y 300.
    playCream();
    pick(2);
    moveTo({380, 450});
    EXPECT_TRUE(screen->scissorsHairFall->isVisible());
    expectAt(screen->scissorsHairFall->getPosition(), Vec2(380, 500));
    moveTo({700, 900});
    EXPECT_FALSE(screen->scissorsHairFall->isVisible());
    moveTo({380, 450});
    lift();
    EXPECT_FALSE(screen->scissorsHairFall->isVisible());

    playScissors();
    pick(3);
    struct Case {
        Vec2 at;
        bool falls;
    };
    for (const Case& c : std::vector<Case>{{{380, 310}, true}, {{380, 290}, false}, {{380, 600}, true}}) {
        moveTo(c.at);
        EXPECT_EQ(screen->shaverHairFall->isVisible(), c.falls) << c.at.y;
        expectAt(screen->shaverHairFall->getPosition(), c.at + Vec2(0, 50));
    }
    lift();
    EXPECT_FALSE(screen->shaverHairFall->isVisible());
}

TEST_F(BeardSavingTest, ShaverEndsAtTheTwentiethTargetWithTheOuch) {
    playCream();
    playScissors();
    // The targets overlap one another's reach, so 19 of them are marked reached by hand and
    // the finger then shaves elsewhere before it reaches the last one.
    Sprite* lastOpen = screen->shaveTargets[0];
    for (Sprite* target : screen->shaveTargets)
        if (target != lastOpen) target->setTag(1);
    screen->shaveHits = 19;
    pick(3);
    glide({250, 300});
    glide({300, 330});
    EXPECT_EQ(screen->shaveHits, 19);
    EXPECT_EQ(screen->toolSprites[3]->getOpacity(), 150);
    EXPECT_EQ(played("male_ouch_1.mp3"), 0);
    const int successBefore = played("particle sound dress.mp3");

    glide(shaverFingerFor(lastOpen));
    EXPECT_EQ(played("male_ouch_1.mp3"), 1);
    EXPECT_EQ(played("particle sound dress.mp3"), successBefore + 1);
    EXPECT_EQ(screen->shaveHits, 0);
    for (Sprite* target : screen->shaveTargets) EXPECT_EQ(target->getTag(), 0);
    EXPECT_EQ(screen->toolState, 0);
    EXPECT_EQ(screen->toolSprites[2]->getOpacity(), 150);
    EXPECT_EQ(screen->toolSprites[3]->getOpacity(), 255);
    EXPECT_FALSE(screen->shaverHairFall->isVisible());
    lift();
}

TEST_F(BeardSavingTest, PluckerReachesSeventyPointsAboveTheFinger) {
    playCream();
    playScissors();
    playShaver();
    pick(4);
    Sprite* hair = screen->eyebrowHairs[3];
    moveTo(hair->getPosition());  // the finger on the hair: the tips are above it
    EXPECT_EQ(screen->pluckedCount, 0);
    expectAt(screen->pluckerHitBox->getPosition(), hair->getPosition() + Vec2(0, 70));
    moveTo(pluckerFingerFor(hair));
    expectAt(screen->pluckerHitBox->getPosition(), hair->getPosition());
    EXPECT_EQ(hair->getTag(), 1);
    const int plucked = screen->pluckedCount;  // its neighbour may come out with it
    EXPECT_GE(plucked, 1);
    EXPECT_LT(plucked, 7);
    moveTo(pluckerFingerFor(hair) + Vec2(1, 0));
    moveTo(pluckerFingerFor(hair));
    EXPECT_EQ(screen->pluckedCount, plucked) << "a plucked hair does not count again";
    lift();
}

TEST_F(BeardSavingTest, TheSeventhHairCompletesTheLevelASecondLater) {
    playCream();
    playScissors();
    playShaver();
    playPlucker();
    EXPECT_EQ(screen->pluckedCount, 7);
    EXPECT_EQ(screen->toolSprites[3]->getOpacity(), 150);
    EXPECT_TRUE(screen->toolSprites[3]->isVisible());
    EXPECT_EQ(screen->doneButton->getOpacity(), 0);
    EXPECT_EQ(played("factory_success.mp3"), 0);

    host.advance(1.0);
    EXPECT_EQ(screen->doneButton->getOpacity(), 255);
    EXPECT_TRUE(seenWhereTouched(host, screen->doneButton));
    EXPECT_EQ(played("factory_success.mp3"), 1);
    EXPECT_FALSE(host.store().getBoolForKey(core::keys::levelLockedKey(3), true));
    for (const char* name : {"completeParticle1", "completeParticle2"}) {
        Node* burst = host.node(name);
        ASSERT_NE(burst, nullptr) << name;
        EXPECT_EQ(burst->getLocalZOrder(), 10000);
        EXPECT_EQ(burst->getPosition(), Vec2(384, 1200));
    }
}

TEST_F(BeardSavingTest, LiftingTheFingerStopsEverySoundExceptWithThePlucker) {
    // A looping probe stands for whatever effect is still playing when the finger lifts.
    struct Case {
        int tool;
        bool stops;
    };
    for (const Case& c : std::vector<Case>{{1, true}, {2, true}, {3, true}, {4, false}}) {
        SCOPED_TRACE(c.tool);
        restart();
        if (c.tool > 1) playCream();
        if (c.tool > 2) playScissors();
        if (c.tool > 3) playShaver();
        pick(c.tool);
        moveTo({700, 900});  // away from everything the tool acts on
        ASSERT_EQ(screen->toolState, c.tool);
        const unsigned probe = engine::Audio::getInstance().playEffect("click_btn.mp3", true);
        lift();
        EXPECT_EQ(engine::Audio::getInstance().isEffectPlaying(probe), !c.stops);
        EXPECT_EQ(screen->toolState, 0);
        EXPECT_TRUE(screen->toolSprites[size_t(c.tool - 1)]->isVisible());
        EXPECT_FALSE(screen->toolInHand[size_t(c.tool - 1)]->isVisible());
        engine::Audio::getInstance().stopEffect(probe);
    }
}

TEST_F(BeardSavingTest, ToolSoundsPlayOnceAndAgainAfterTheirPause) {
    struct Case {
        int tool;
        const char* file;
        double pause;
    };
    for (const Case& c : std::vector<Case>{{1, "A_ShavingCream_Loop.mp3", 0.65},
                                           {2, "A_Scissor_Loop.mp3", 0.73},
                                           {3, "A_ElectricShavers_Loop.mp3", 0.73}}) {
        SCOPED_TRACE(c.file);
        restart();
        if (c.tool > 1) playCream();
        if (c.tool > 2) playScissors();
        pick(c.tool);
        for (int f = 0; f < 100; ++f) moveTo({650.0f + float(f % 2), 900});
        lift();
        const auto times = playTimes(c.file);
        ASSERT_GE(times.size(), 2u);
        for (const auto& r : host.sounds())
            if (r.file == c.file) {
                EXPECT_FALSE(r.loop);
            }
        for (size_t i = 1; i < times.size(); ++i) {
            EXPECT_GE(times[i] - times[i - 1], c.pause - 1e-6);
            EXPECT_LT(times[i] - times[i - 1], c.pause + 2.5 / 60);
        }
    }
}

TEST_F(BeardSavingTest, LiftingTheFingerKeepsTheProgressOfTheStep) {
    pick(1);
    moveTo(screen->foamSpots[0]->getPosition());
    moveTo(screen->foamSpots[16]->getPosition());
    lift();
    const int covered = screen->foamCount;
    ASSERT_GT(covered, 0);
    EXPECT_EQ(screen->foamSpots[0]->getOpacity(), 255);
    pick(1);
    moveTo(screen->foamSpots[0]->getPosition());
    EXPECT_EQ(screen->foamCount, covered) << "covered spots do not count again";
    for (Sprite* spot : screen->foamSpots) moveTo(spot->getPosition());
    lift();
    EXPECT_EQ(screen->toolSprites[1]->getOpacity(), 255);

    playScissors();
    auto reached = [&] {
        return int(std::count_if(screen->shaveTargets.begin(), screen->shaveTargets.end(),
                                 [](const Sprite* t) { return t->getTag() == 1; }));
    };
    pick(3);
    shaveTargets(0, 3);
    lift();
    const int hits = screen->shaveHits;
    ASSERT_GT(hits, 0);
    ASSERT_LT(hits, 20);
    EXPECT_EQ(reached(), hits);
    pick(3);
    moveTo(shaverFingerFor(screen->shaveTargets[2]));  // a jump: its last stamp lies near the tray
    EXPECT_EQ(screen->shaveHits, hits);
    shaveTargets(6, 10);  // the other cheek
    EXPECT_GT(screen->shaveHits, hits);
    EXPECT_EQ(reached(), screen->shaveHits);
    lift();
}

TEST_F(BeardSavingTest, DoneButtonLeavesOnlyOnceTheLevelIsComplete) {
    const Vec2 done = screen->doneButton->getPosition();
    tapAt(done);
    host.advance(1);
    EXPECT_EQ(host.sceneName(), "BeardSaving");
    EXPECT_EQ(played("click_btn.mp3"), 0);

    playCream();
    playScissors();
    playShaver();
    playPlucker();
    host.advance(1.0);
    tapAt(done);
    EXPECT_EQ(screen->doneButton->getOpacity(), 0);
    EXPECT_EQ(host.sounds().back().file, "click_btn.mp3");
    host.advance(0.4);
    EXPECT_EQ(host.sceneName(), "BeardSaving");
    host.advance(0.2);
    EXPECT_EQ(host.sceneName(), "Level_screen");
}

// The snapshot itself.
class BeardSavingPixels : public BeardSavingTest {
protected:
    uint8_t alphaAt(const std::vector<uint8_t>& pixels, Vec2 layerPoint) const {
        const int x = int(layerPoint.x), y = 1023 - int(layerPoint.y);
        return pixels[(size_t(y) * 768 + size_t(x)) * 4 + 3];
    }
};

TEST_F(BeardSavingPixels, ShaverStrokesCutTheSnapshotAlongThePathAndTheEndClearsIt) {
    engine::RenderTexture* texture = screen->scratch.scratchTexture;
    {
        const auto before = texture->readPixels();
        ASSERT_EQ(before.size(), size_t(768 * 1024 * 4));
        EXPECT_EQ(alphaAt(before, {380, 400}), 255);
    }
    // The earlier steps leave the snapshot alone; frames with the renderer are dear, so the
    // shaver is unlocked by hand.
    screen->toolSprites[0]->setOpacity(150);
    screen->toolSprites[2]->setOpacity(255);
    // Out of the tray sideways and up the right, then a stroke leftwards at y 600.
    pick(3);
    glide({600, 16}, 40);
    glide({600, 600}, 40);
    glide({250, 600}, 40);
    const auto pixels = texture->readPixels();
    // Along the stroke, moved by the stamp offset: holes; 70 points above and below: untouched.
    const Vec2 offset{-10, 80};
    for (float x = 270; x <= 540; x += 10) {
        EXPECT_EQ(alphaAt(pixels, Vec2(x, 600) + offset), 0) << x;
        EXPECT_EQ(alphaAt(pixels, Vec2(x, 600 + 70) + offset), 255) << x;
        EXPECT_EQ(alphaAt(pixels, Vec2(x, 600 - 70) + offset), 255) << x;
    }
    EXPECT_EQ(alphaAt(pixels, {700, 900}), 255);
    EXPECT_EQ(alphaAt(pixels, {100, 400}), 255);
    lift();
    EXPECT_EQ(alphaAt(texture->readPixels(), Vec2(400, 600) + offset), 0) << "kept after lifting";

    // 19 targets reached by hand; the stroke to the last one ends the step.
    for (size_t j = 1; j < screen->shaveTargets.size(); ++j) screen->shaveTargets[j]->setTag(1);
    screen->shaveHits = 19;
    pick(3);
    moveTo(shaverFingerFor(screen->shaveTargets[0]) + Vec2(0, -20));
    moveTo(shaverFingerFor(screen->shaveTargets[0]));
    ASSERT_EQ(screen->toolSprites[3]->getOpacity(), 255);
    const auto cleared = texture->readPixels();
    size_t opaque = 0;
    for (size_t i = 3; i < cleared.size(); i += 4) opaque += cleared[i] != 0;
    EXPECT_EQ(opaque, 0u) << "the end clears the snapshot everywhere";
    lift();
}

}  // namespace
