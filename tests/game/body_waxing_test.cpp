// The body-waxing level driven by real touches: tool picks and the pairs of tray sprites, the
// foam, the shower's wrapping fade, the snapshots of the cream and the razor and the checkpoint
// each ends on, placing and ripping the strips, paging and its busy lock, the powder area and
// the loops that must not outlive their step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/GameState.h"
#include "core/PersistedKeys.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Events.h"
#include "engine/RenderTexture.h"
#include "game/seen_checks.h"
#include "kit/HintHelper.h"
#include "platform/qa/TestHost.h"
#include "screens/grooming/BodyWaxing.h"

using engine::Node;
using engine::Rect;
using engine::Sprite;
using engine::Vec2;
using seen_checks::seenWhereTouched;

namespace {

constexpr const char* STEP_SOUND = "particle sound dress.mp3";
// The cream's and the razor's stamps lie 10 points left of and 40 above the finger.
constexpr Vec2 STAMP_OFFSET{-10, 40};

class BodyWaxingTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.boot();
        ASSERT_TRUE(host.showScene("BodyWaxing"));
        w = host.screenAs<BodyWaxing>();
        ASSERT_NE(w, nullptr);
        host.advance(0.3);  // the screen's listeners come 0.2 s after creation
    }

    // Touches are given in the layer's own points; the picture point undoes the 0.85 squeeze.
    Vec2 pic(Vec2 layerPoint) const { return w->convertToWorldSpace(layerPoint); }
    void down(Vec2 p) {
        const Vec2 q = pic(p);
        host.down(q.x, q.y);
        host.frames(1);
    }
    void move(Vec2 p) {
        const Vec2 q = pic(p);
        host.move(q.x, q.y);
        host.frames(1);
    }
    void up(Vec2 p) {
        const Vec2 q = pic(p);
        host.up(q.x, q.y);
        host.frames(1);
    }
    void tap(Vec2 p) {
        down(p);
        up(p);
    }
    static Vec2 centre(const Node* node) {
        const Rect box = node->getBoundingBox();
        return {box.getMidX(), box.getMidY()};
    }
    Sprite* tool(int k) const { return w->toolSprites[size_t(k - 1)]; }
    Sprite* inHand(int k) const { return w->toolInHand[size_t(k - 1)]; }
    Sprite* strip(int n) const { return w->waxStrips[size_t(n - 1)]; }

    // Moves the finger along a serpentine over the body, one frame a move, until `done` or `limit` moves.
    template <class Done>
    int sweep(float stepX, float rowGap, Done done, int limit = 4000) {
        int moves = 0;
        for (int pass = 0; moves < limit; ++pass) {
            for (float y = 900; y >= 360 && moves < limit; y -= rowGap) {
                const bool leftToRight = (int((900 - y) / rowGap) + pass) % 2 == 0;
                for (float x = 170; x <= 640 && moves < limit; x += stepX) {
                    move({leftToRight ? x : 810 - x, y});
                    ++moves;
                    if (done()) return moves;
                }
            }
        }
        return moves;
    }

    int count(const std::string& file) const {
        const auto& s = host.sounds();
        return int(std::count_if(s.begin(), s.end(), [&](const auto& r) { return r.file == file; }));
    }
    // The looped effects still playing, by file.
    std::vector<std::string> loopsPlaying() const {
        std::vector<std::string> playing;
        for (const auto& effect : host.sounds())
            if (effect.loop && engine::Audio::getInstance().isEffectPlaying(effect.id)) playing.push_back(effect.file);
        return playing;
    }
    unsigned lastIdOf(const std::string& file) const {
        const auto& s = host.sounds();
        for (auto it = s.rbegin(); it != s.rend(); ++it)
            if (it->file == file) return it->id;
        return 0;
    }

    // What the child touches next is seen before the finger goes down on it, and the tool in
    // the hand is seen above the body and its snapshot while it works.
    void expectSeen(Node* node, const char* when) { EXPECT_TRUE(seenWhereTouched(host, node)) << when; }
    void pickUp(int k) {
        expectSeen(tool(k), "on the tray");
        down(centre(tool(k)));
    }

    // The steps played as a child would, each one checked where it ends.
    void playFoam() {
        pickUp(1);
        ASSERT_EQ(w->toolState, 1);
        for (int i = 0; i < 200 && w->toolState == 1; ++i) {
            move({i % 2 ? 300.f : 306.f, 700});
            if (i == 0) expectSeen(inHand(1), "in the hand");
        }
        ASSERT_EQ(w->toolState, 0) << "foam never ended";
        up({300, 700});
    }
    void playShower() {
        pickUp(2);
        ASSERT_EQ(w->toolState, 2);
        bool looked = false;
        sweep(25, 60, [&] {
            if (!looked) expectSeen(inHand(2), "in the hand");
            looked = true;
            return w->toolState != 2;
        });
        ASSERT_EQ(w->toolState, 0) << "shower stuck at " << w->rinseHits << " hits";
        up({300, 700});
    }
    // The cream (step 3) or the razor (step 5), one checkpoint a stroke, so that the count is
    // known after every move: the step must end on the 29th checkpoint of the 30, not before.
    void playScratch(int pickTool, int step) {
        const std::string name = step == 3 ? "cream" : "razor";
        const int& hits = step == 3 ? w->creamHits : w->razorHits;
        pickUp(pickTool);
        ASSERT_EQ(w->toolState, step);
        std::vector<const Sprite*> open(w->paintTargets.begin(), w->paintTargets.end());
        int reached = 0;
        Vec2 finger = centre(tool(pickTool));
        while (w->toolState == step) {
            ASSERT_FALSE(open.empty()) << "the " << name << " step was still on with all 30 checkpoints reached";
            Vec2 stamp;
            const auto next =
                std::find_if(open.begin(), open.end(), [&](const Sprite* t) { return stampOnOnly(t, open, stamp); });
            ASSERT_NE(next, open.end()) << "no stamp reaches one open checkpoint alone";
            open.erase(next);
            // The stamp that counts lies by the previous touch point, moved by the stamp offset:
            // the long move's lies by the last checkpoint reached, the nudge's on the next one.
            const Vec2 aim = stamp - STAMP_OFFSET - Vec2(1, 0);
            finger = aim;
            move(finger);
            if (reached == 0) expectSeen(inHand(step), "in the hand");
            ASSERT_EQ(w->toolState, step) << "the " << name << " step ended between checkpoints";
            ASSERT_EQ(hits, reached) << "a " << name << " stroke between checkpoints counted one";
            finger = aim + Vec2(3, 0);
            move(finger);
            ++reached;
            if (w->toolState == step) {
                ASSERT_EQ(hits, reached) << "a " << name << " stroke counted more than its checkpoint";
            }
        }
        EXPECT_EQ(reached, 29) << "the " << name << " step ended on checkpoint " << reached << " of 30";
        up(finger);
    }
    // A stamp spot that covers `target` whatever the stamp's rotation (nearer than one width on
    // each axis) and no other open checkpoint (a rotated stamp's box is up to √2 widths wide),
    // with the finger for it on the layer above the tray.
    static bool stampOnOnly(const Sprite* target, const std::vector<const Sprite*>& open, Vec2& stamp) {
        const float size = target->getBoundingBox().size.width;
        const float surelyOn = 0.85f * size, surelyOff = size * (1 + std::sqrt(2.0f)) / 2 + 4;
        for (const Vec2 dir : {Vec2(0, 0), Vec2(1, 0), Vec2(-1, 0), Vec2(0, 1), Vec2(0, -1), Vec2(1, 1), Vec2(-1, 1),
                               Vec2(1, -1), Vec2(-1, -1)}) {
            stamp = target->getPosition() + dir * surelyOn;
            const bool alone = std::all_of(open.begin(), open.end(), [&](const Sprite* other) {
                const Vec2 d = other->getPosition() - stamp;
                return other == target || std::max(std::abs(d.x), std::abs(d.y)) >= surelyOff;
            });
            const Vec2 aim = stamp - STAMP_OFFSET;
            if (alone && aim.x > 10 && aim.x < 758 && aim.y > 80 && aim.y < 1010) return true;
        }
        return false;
    }
    void pageForward() {
        expectSeen(w->nextButton, "before its tap");
        tap(centre(w->nextButton));
        host.advance(0.3);
        ASSERT_EQ(w->page, 1);
    }
    // Tool 5 from the tray up to strip n's spot and back down, in finger-sized moves.
    void dragStripTo(int n, bool lift = true) {
        const Vec2 from = centre(tool(5));
        const Vec2 to = strip(n)->getPosition();
        pickUp(5);
        for (int i = 1; i <= 20; ++i) {
            move(from + (to - from) * (float(i) / 20));
            if (i == 10 && w->toolState == 4) expectSeen(inHand(4), "in the hand");
        }
        if (lift) up(to);
    }
    void placeAllStrips() {
        pageForward();
        for (int n = 1; n <= 8; ++n) dragStripTo(n);
        ASSERT_EQ(w->stripsPlaced, 8);
    }
    void ripAll() {
        for (int n = 1; n <= 8; ++n) {
            expectSeen(strip(n), "before its rip");
            tap(strip(n)->getPosition());
            host.advance(1.05);
        }
        ASSERT_EQ(w->stripsRipped, 8);
        host.advance(1.1);  // the razor comes up
    }
    void playPowder() {
        pickUp(7);
        ASSERT_EQ(w->toolState, 6);
        for (int i = 0; i < 100 && w->toolState == 6; ++i) {
            move({i % 2 ? 390.f : 400.f, 620});
            if (i == 0) expectSeen(inHand(6), "in the hand");
        }
        ASSERT_EQ(w->toolState, 0) << "the powder step never ended, at " << w->powderHits << " hits";
        up({400, 620});
    }
    void playToRazor() {
        playFoam();
        playShower();
        playScratch(3, 3);
        placeAllStrips();
        ripAll();
    }

    // Drawn: what the child sees of the tools depends on the snapshots over the body.
    qa::TestHost host{qa::HostOptions{.renderer = true}};
    BodyWaxing* w = nullptr;
};

TEST_F(BodyWaxingTest, OnlyAToolAt255IsPickedAndMovingAnUnpickedToolDoesNothing) {
    struct Case {
        int tool;
        uint8_t opacity;
        int page;
        int step;  // 0: nothing picked
    };
    const Case cases[] = {
        {1, 150, 0, 0}, {1, 254, 0, 0}, {1, 255, 0, 1}, {2, 150, 0, 0}, {2, 254, 0, 0},
        {2, 255, 0, 2}, {3, 150, 0, 0}, {3, 255, 0, 3}, {4, 255, 0, 0},  // the pair's partner is never tested
        {5, 150, 1, 0}, {5, 254, 1, 0}, {5, 255, 1, 4}, {6, 150, 1, 0}, {6, 254, 1, 0},
        {6, 255, 1, 5}, {7, 150, 1, 0}, {7, 255, 1, 6}, {8, 255, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("tool " + std::to_string(c.tool) + " at " + std::to_string(c.opacity));
        if (w->page != c.page) {
            if (c.page == 1) pageForward();
        }
        tool(c.tool)->setOpacity(c.opacity);
        // Tool 4 is reached above tool 3, which it overlaps; tool 8 likewise above tool 7.
        Vec2 at = centre(tool(c.tool));
        if (c.tool == 4 || c.tool == 8) at.y = tool(c.tool)->getBoundingBox().getMaxY() - 10;
        ASSERT_FALSE(c.tool == 4 && tool(3)->getBoundingBox().containsPoint(at));
        down(at);
        EXPECT_EQ(w->toolState, c.step);
        move({300, 650});
        move({310, 650});
        for (int k = 1; k <= 6; ++k) EXPECT_EQ(inHand(k)->isVisible(), k == c.step) << "in-hand " << k;
        up({310, 650});
        EXPECT_EQ(w->toolState, 0);
        tool(c.tool)->setOpacity(150);
    }
}

TEST_F(BodyWaxingTest, EachStepShowsItsOwnInHandSpriteAndTakesItsPairedTraySpriteOffTheTray) {
    struct Case {
        int tapped, hidden, step;
    };
    const Case cases[] = {{1, 1, 1}, {2, 2, 2}, {3, 4, 3}, {5, 5, 4}, {6, 6, 5}, {7, 8, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE("step " + std::to_string(c.step));
        if (c.tapped >= 5 && w->page == 0) pageForward();
        tool(c.tapped)->setOpacity(255);
        down(centre(tool(c.tapped)));
        // Far from every strip and blob so that no step ends under the finger.
        move({700, 300});
        EXPECT_EQ(w->toolState, c.step);
        for (int k = 1; k <= 8; ++k) EXPECT_EQ(tool(k)->isVisible(), k != c.hidden) << "tool " << k << " (tray)";
        // The in-hand image follows the step number, not the tool number.
        for (int k = 1; k <= 6; ++k) EXPECT_EQ(inHand(k)->isVisible(), k == c.step) << "in-hand " << k;
        EXPECT_EQ(inHand(c.step)->getPosition(), w->touchPoint);
        up({700, 300});
        EXPECT_TRUE(tool(c.hidden)->isVisible());
        EXPECT_FALSE(inHand(c.step)->isVisible());
        tool(c.tapped)->setOpacity(150);
    }
}

TEST_F(BodyWaxingTest, FoamNeeds85RubsOfOneBlobAndKeepsProgressAcrossLifts) {
    down(centre(tool(1)));
    for (int i = 0; i < 40; ++i) move({i % 2 ? 300.f : 306.f, 700});
    up({300, 700});
    const auto most = *std::max_element(w->foamLevel.begin(), w->foamLevel.end());
    EXPECT_EQ(most, 120);  // 40 rubs of 3
    EXPECT_EQ(w->toolState, 0);
    EXPECT_EQ(tool(2)->getOpacity(), 150);

    down(centre(tool(1)));
    int rubs = 40;
    while (w->toolState == 1 && rubs < 200) {
        move({rubs % 2 ? 300.f : 306.f, 700});
        ++rubs;
    }
    EXPECT_EQ(rubs, 85);
    for (Sprite* blob : w->soapSpots) EXPECT_EQ(blob->getOpacity(), 255);
    EXPECT_EQ(tool(1)->getOpacity(), 150);
    EXPECT_TRUE(tool(1)->isVisible());
    EXPECT_EQ(tool(2)->getOpacity(), 255);
    EXPECT_EQ(count(STEP_SOUND), 1);
    up({300, 700});
}

TEST_F(BodyWaxingTest, ShowerWritesTheLowEightBitsSo400HitsAreReachable) {
    playFoam();
    down(centre(tool(2)));
    ASSERT_EQ(w->toolState, 2);
    EXPECT_TRUE(engine::Audio::getInstance().isEffectPlaying(w->loopEffectId.id()));
    // Past hit 256 the written value wraps to 255, 254, ...: blobs stay countable.
    bool sawWrap = false;
    sweep(25, 60, [&] {
        if (w->rinseHits > 260 && w->rinseHits < 400) {
            for (Sprite* blob : w->soapSpots)
                if (blob->getOpacity() == uint8_t((255 - (w->rinseHits - 1)) & 0xff)) sawWrap = true;
        }
        return w->toolState != 2;
    });
    EXPECT_TRUE(sawWrap) << "no blob carries a wrapped opacity";
    ASSERT_EQ(w->rinseHits, 400);
    EXPECT_EQ(w->rinseLevel, 255 - 400);
    EXPECT_EQ(w->toolState, 0);
    for (Sprite* blob : w->soapSpots) EXPECT_EQ(blob->getOpacity(), 0);
    EXPECT_EQ(tool(2)->getOpacity(), 150);
    EXPECT_EQ(tool(3)->getOpacity(), 255);
    EXPECT_EQ(tool(4)->getOpacity(), 255);
    EXPECT_FALSE(w->showerParticle->isVisible());
    EXPECT_EQ(w->showerHitBox->getPosition(), Vec2(500000, 500000));
    EXPECT_EQ(w->loopEffectId.id(), 0u);
    up({300, 700});
}

TEST_F(BodyWaxingTest, SnapshotsComeWhenTheirToolIsFirstPickedWithTheirZOrderMoves) {
    // The texture is added after the foam and the shower, so it covers them at the same z.
    const auto& kids = w->getChildren();
    auto at = [&](const Node* n) { return std::find(kids.begin(), kids.end(), n) - kids.begin(); };
    EXPECT_EQ(w->scratchTexture->getLocalZOrder(), 2);
    EXPECT_GT(at(w->scratchTexture), at(w->showerParticle));
    for (Sprite* blob : w->soapSpots) EXPECT_GT(at(w->scratchTexture), at(blob));

    auto alphaAtCentre = [&] {
        const auto px = w->scratchTexture->readPixels();
        return px[(512u * 768u + 384u) * 4u + 3u];
    };
    host.frames(1);
    EXPECT_FALSE(w->creamBaked);
    EXPECT_EQ(alphaAtCentre(), 0) << "a snapshot before the cream was picked";
    for (Sprite* mask : w->waxMasks) EXPECT_EQ(mask->getLocalZOrder(), 0);

    tool(3)->setOpacity(255);
    down(centre(tool(3)));
    EXPECT_TRUE(w->creamBaked);
    EXPECT_EQ(alphaAtCentre(), 255);
    // The cream patches now lie in front of the body, under the snapshot.
    for (Sprite* mask : w->waxMasks) EXPECT_EQ(mask->getLocalZOrder(), 1);
    EXPECT_EQ(w->body2Sprite->getLocalZOrder(), 1);
    EXPECT_FLOAT_EQ(w->getScaleY(), 0.85f);
    up(centre(tool(3)));
    w->scratchTexture->clear(0, 0, 0, 0);
    down(centre(tool(3)));
    EXPECT_EQ(alphaAtCentre(), 0) << "the cream's snapshot is taken once";
    up(centre(tool(3)));
    tool(3)->setOpacity(150);

    // Tool 6 as the tray's second page would show it.
    for (int k = 1; k <= 4; ++k) tool(k)->setScale(0);
    tool(6)->setScale(1);
    tool(6)->setOpacity(255);
    down(centre(tool(6)));
    EXPECT_TRUE(w->razorBaked);
    EXPECT_EQ(alphaAtCentre(), 255);
    // Only the finished body stays in front of the backdrop for the razor to uncover.
    EXPECT_EQ(w->body1Sprite->getLocalZOrder(), 1);
    EXPECT_EQ(w->body2Sprite->getLocalZOrder(), 0);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(w->bodyShapes[i]->getLocalZOrder(), 0);
        EXPECT_EQ(w->waxMasks[i]->getLocalZOrder(), 1);
    }
    EXPECT_FLOAT_EQ(w->getScaleY(), 0.85f);
    up(centre(tool(6)));
}

// playScratch checks each stroke's count: both steps end on the 29th of their 30 checkpoints.
TEST_F(BodyWaxingTest, TheCreamAndTheRazorEndOnThe29thCheckpointAndShareNoStamp) {
    playFoam();
    playShower();
    playScratch(3, 3);
    EXPECT_EQ(w->creamHits, 0);
    for (Sprite* target : w->paintTargets) EXPECT_EQ(target->getTag(), 0);
    EXPECT_EQ(w->scratch.lastStamp, nullptr);
    EXPECT_TRUE(w->scratch.stampSprites.empty());
    EXPECT_EQ(tool(3)->getOpacity(), 150);
    EXPECT_EQ(tool(4)->getOpacity(), 150);
    EXPECT_TRUE(tool(4)->isVisible());
    EXPECT_FALSE(inHand(3)->isVisible());
    EXPECT_EQ(tool(5)->getOpacity(), 255);
    EXPECT_GE(count("yellow cream.mp3"), 1);

    // The razor's first move is too short to stamp: nothing of the cream's last stroke counts.
    placeAllStrips();
    ripAll();
    ASSERT_EQ(tool(6)->getOpacity(), 255);
    const Vec2 home6 = centre(tool(6));
    down(home6);
    ASSERT_EQ(w->toolState, 5);
    move(home6 + Vec2(0.5f, 0));
    EXPECT_EQ(w->razorHits, 0);
    up(home6);

    playScratch(6, 5);
    EXPECT_EQ(w->razorHits, 0);
    for (Sprite* target : w->paintTargets) EXPECT_EQ(target->getTag(), 0);
    EXPECT_EQ(tool(6)->getOpacity(), 150);
    EXPECT_EQ(tool(7)->getOpacity(), 255);
}

TEST_F(BodyWaxingTest, StripsArePlacedOnlyInOrderAndOnePerDrag) {
    tool(5)->setOpacity(255);
    pageForward();
    // Strip 2's spot first: it is not the next one.
    dragStripTo(2);
    EXPECT_EQ(w->stripsPlaced, 0);
    EXPECT_FALSE(strip(2)->isVisible());

    // Strip 1, and on with the finger still down over strip 2: the drag ended at the placement.
    down(centre(tool(5)));
    ASSERT_TRUE(hint->arrows[0]->getNumberOfRunningActions() > 0);
    EXPECT_EQ(hint->arrows[0]->getPosition(), strip(1)->getPosition());
    const Vec2 from = centre(tool(5));
    for (int i = 1; i <= 20; ++i) move(from + (strip(1)->getPosition() - from) * (float(i) / 20));
    EXPECT_EQ(w->stripsPlaced, 1);
    EXPECT_EQ(w->toolState, 0);
    EXPECT_FALSE(hint->arrows[0]->isVisible());
    move(strip(2)->getPosition());
    EXPECT_EQ(w->stripsPlaced, 1);
    EXPECT_FALSE(inHand(4)->isVisible());
    up(strip(2)->getPosition());
    EXPECT_TRUE(strip(1)->isVisible());
    EXPECT_EQ(strip(1)->getOpacity(), 254);
    EXPECT_EQ(strip(2)->getOpacity(), 255);

    for (int n = 2; n <= 8; ++n) {
        dragStripTo(n);
        EXPECT_EQ(w->stripsPlaced, n);
    }
    EXPECT_EQ(tool(5)->getOpacity(), 254);
    down(centre(tool(5)));
    EXPECT_EQ(w->toolState, 0) << "tool 5 is used up";
    up(centre(tool(5)));
    EXPECT_TRUE(hint->hands[0]->isVisible() || hint->hands[0]->getNumberOfRunningActions() > 0);
    EXPECT_EQ(hint->hands[0]->getPosition(), strip(1)->getPosition());
}

TEST_F(BodyWaxingTest, EachStripIsRippedOnceAndAtMostOncePerSecond) {
    tool(5)->setOpacity(255);
    pageForward();
    // Nothing comes off before all eight are placed, not even with seven on.
    for (int placed = 1; placed <= 7; ++placed) {
        dragStripTo(placed);
        for (int n = 1; n <= placed; ++n) tap(strip(n)->getPosition());
        ASSERT_EQ(w->stripsRipped, 0) << "a strip came off with " << placed << " of 8 placed";
    }
    dragStripTo(8);
    ASSERT_EQ(w->stripsPlaced, 8);

    down(strip(7)->getPosition());
    const double rippedAt = host.time();
    up(strip(7)->getPosition());
    EXPECT_EQ(w->stripsRipped, 1) << "no strip came off with all 8 placed";
    EXPECT_EQ(count("RipOffStrip2.mp3"), 1);
    EXPECT_EQ(count("male_ouch_1.mp3"), 1);
    EXPECT_TRUE(w->bodyShapes[6]->isVisible());
    EXPECT_FALSE(w->waxMasks[6]->isVisible());
    // The rip frames count from 1 for strip index 0-based 6.
    EXPECT_EQ(strip(7)->getImageName(), "Wax_hair_remover_part_7_2.png");

    // Within the second: another strip and the paging are both locked.
    tap(strip(8)->getPosition());
    tap(centre(w->prevButton));
    EXPECT_EQ(w->stripsRipped, 1);
    EXPECT_EQ(w->page, 1);
    host.advance(rippedAt + 0.6 - host.time());
    EXPECT_EQ(strip(7)->getImageName(), "Wax_hair_remover_part_7_3.png");
    tap(strip(8)->getPosition());
    EXPECT_EQ(w->stripsRipped, 1) << "a second strip came off 0.6 s after the first";

    // When the lock frees the ripped strip is still flying up over the body: tapping it again
    // must not count it twice.
    host.advance(rippedAt + 1.05 - host.time());
    ASSERT_EQ(w->bgSprite->getNumberOfRunningActions(), 0) << "the rip's lock still holds 1.05 s after it";
    const Rect flying = strip(7)->getBoundingBox();
    auto clear = [&](Vec2 p) {
        for (int n = 1; n <= 8; ++n)
            if (n != 7 && strip(n)->getBoundingBox().containsPoint(p)) return false;
        return true;
    };
    Vec2 onIt{flying.getMidX(), flying.getMinY() + 2};
    while (!clear(onIt) && onIt.y < flying.getMaxY() - 2) onIt.y += 2;
    ASSERT_TRUE(clear(onIt)) << "no spot of the flying strip is free of the others";
    ASSERT_TRUE(pic(onIt).y < 1024);
    tap(onIt);
    EXPECT_EQ(w->stripsRipped, 1) << "a flying strip came off twice";
    EXPECT_EQ(strip(7)->getTag(), 1);
    tap(strip(8)->getPosition());
    EXPECT_EQ(w->stripsRipped, 2) << "the next strip stayed on 1.05 s after the first came off";

    for (int n : {1, 2, 3, 4, 5, 6}) {
        host.advance(1.05);
        tap(strip(n)->getPosition());
    }
    EXPECT_EQ(w->stripsRipped, 8);
    for (int n = 1; n <= 8; ++n) EXPECT_EQ(strip(n)->getTag(), 1);
    EXPECT_EQ(tool(6)->getOpacity(), 150);
    host.advance(1.0);
    EXPECT_EQ(tool(6)->getOpacity(), 255);
}

TEST_F(BodyWaxingTest, PagingSwapsTheTrayAndIsLockedForAFifthOfASecond) {
    tap(centre(w->nextButton));
    EXPECT_EQ(w->page, 1);
    EXPECT_EQ(w->nextButton->getOpacity(), 150);
    EXPECT_EQ(w->prevButton->getOpacity(), 255);
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(tool(k)->getScale(), 0);
    // Straight back within 0.2 s: ignored.
    tap(centre(w->prevButton));
    EXPECT_EQ(w->page, 1);
    host.advance(0.25);
    for (int k = 5; k <= 8; ++k) EXPECT_FLOAT_EQ(tool(k)->getScale(), 1);
    tap(centre(w->prevButton));
    EXPECT_EQ(w->page, 0);
    for (int k = 5; k <= 8; ++k) EXPECT_EQ(tool(k)->getScale(), 0);
    host.advance(0.25);
    for (int k = 1; k <= 4; ++k) EXPECT_FLOAT_EQ(tool(k)->getScale(), 1);
    EXPECT_EQ(count("click_btn.mp3"), 2);
}

TEST_F(BodyWaxingTest, PowderCountsOnlyWhereTheToolTouchesTheMiddleRectangle) {
    pageForward();
    tool(7)->setOpacity(255);
    tool(8)->setOpacity(255);
    down(centre(tool(7)));
    ASSERT_EQ(w->toolState, 6);
    ASSERT_EQ(loopsPlaying(), std::vector<std::string>{"particle sound.wav"});
    const Rect box = inHand(6)->getBoundingBox();
    const float hw = box.size.width / 2, hh = box.size.height / 2;
    // The in-hand box's edge just outside and just inside each side of (247, 477, 300 × 300).
    struct Case {
        Vec2 at;
        bool counts;
    };
    const Case cases[] = {
        {{247 - hw - 3, 600}, false}, {{247 - hw + 3, 600}, true},  {{547 + hw + 3, 600}, false},
        {{547 + hw - 3, 600}, true},  {{400, 477 - hh - 3}, false}, {{400, 477 - hh + 3}, true},
        {{400, 777 + hh + 3}, false}, {{400, 777 + hh - 3}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.at.x) + ", " + std::to_string(c.at.y));
        const int before = w->powderHits;
        move(c.at);
        EXPECT_EQ(w->powderHits - before, c.counts ? 1 : 0);
        EXPECT_EQ(inHand(6)->getLocalZOrder(), 500);
        EXPECT_EQ(w->powderParticle->getPosition(), w->touchPoint);
    }
    // Bounded by moves too: a move that stops counting must not spin here for ever.
    for (int moves = 0; w->toolState == 6 && w->powderHits < 100 && moves < 1000; ++moves) move({400, 620});
    EXPECT_EQ(w->powderHits, 80) << "hits when the powder step ended (100: it never did)";
    EXPECT_EQ(loopsPlaying(), std::vector<std::string>{}) << "a loop outlived the powder step";
    EXPECT_EQ(tool(7)->getOpacity(), 150);
    EXPECT_EQ(tool(8)->getOpacity(), 150);
    EXPECT_TRUE(tool(8)->isVisible());
    EXPECT_FALSE(w->powderParticle->isVisible());
    up({400, 620});

    host.advance(0.9);
    EXPECT_EQ(w->doneButton->getOpacity(), 0);
    host.advance(0.2);
    EXPECT_EQ(w->doneButton->getOpacity(), 255);
    expectSeen(w->doneButton, "at the end");
    EXPECT_EQ(count("factory_success.mp3"), 1);
    EXPECT_EQ(loopsPlaying(), std::vector<std::string>{}) << "a loop plays over the fanfare";
    EXPECT_FALSE(host.store().getBoolForKey("isLevel4Locked", true));
    ASSERT_NE(w->completeParticle1, nullptr);
    EXPECT_EQ(w->completeParticle1->getLocalZOrder(), 10000);
    EXPECT_EQ(w->completeParticle2->getLocalZOrder(), 10000);
    EXPECT_EQ(w->completeParticle1->getPosition(), Vec2(384, 1200));
}

// The loops of the shower and the powder: a touch whose end never came (the app went to the
// background) must not leave its loop running under the next one, and leaving stops the loop.
TEST_F(BodyWaxingTest, AKeptLoopStopsBeforeTheNextStartsAndWhenTheScreenGoes) {
    auto& audio = engine::Audio::getInstance();
    tool(2)->setOpacity(255);
    down(centre(tool(2)));
    const unsigned first = w->loopEffectId.id();
    ASSERT_TRUE(audio.isEffectPlaying(first));
    // The finger lifts while the app is in the background: the screen never hears of it.
    host.background();
    const Vec2 lift = pic(centre(tool(2)));
    host.up(lift.x, lift.y);
    host.frames(1);
    host.foreground();
    ASSERT_EQ(w->toolState, 2);
    down(centre(tool(2)));
    const unsigned second = w->loopEffectId.id();
    EXPECT_NE(second, first);
    EXPECT_FALSE(audio.isEffectPlaying(first)) << "the first shower loop still plays";
    EXPECT_TRUE(audio.isEffectPlaying(second));
    up(centre(tool(2)));
    EXPECT_FALSE(audio.isEffectPlaying(second));

    pageForward();
    tool(7)->setOpacity(255);
    down(centre(tool(7)));
    const unsigned powder = w->loopEffectId.id();
    ASSERT_TRUE(audio.isEffectPlaying(powder));
    EXPECT_EQ(host.sounds().back().file, "particle sound.wav");
    host.runScene(engine::Scene::create());
    EXPECT_FALSE(audio.isEffectPlaying(powder)) << "the powder loop outlived the screen";
}

// The razor's end must be heard: its success sound comes after every effect is stopped.
TEST_F(BodyWaxingTest, TheRazorsSuccessSoundIsNotCutOffByItsOwnStop) {
    // A real (dummy) mixer device, so that short effects are known to be playing.
    auto& audio = engine::Audio::getInstance();
    audio.init(false);
    if (!audio.isEffectPlaying(audio.playEffect("spa_shower.mp3", true))) GTEST_SKIP() << "no mixer device";
    audio.stopAllEffects();
    playToRazor();
    playScratch(6, 5);
    const unsigned success = lastIdOf(STEP_SOUND);
    ASSERT_NE(success, 0u);
    EXPECT_EQ(host.sounds().back().file, STEP_SOUND);
    EXPECT_TRUE(audio.isEffectPlaying(success)) << "the razor's success sound was stopped at once";
    EXPECT_EQ(tool(6)->getOpacity(), 150);
    EXPECT_EQ(tool(7)->getOpacity(), 255);
    EXPECT_EQ(tool(8)->getOpacity(), 255);
    audio.init(true);
}

TEST_F(BodyWaxingTest, TheGlobalHintIsThisScreensOverlayAndNeverDangles) {
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(static_cast<Node*>(hint)->getParent(), w);
    EXPECT_EQ(static_cast<Node*>(hint)->getLocalZOrder(), 450);
    // A new waxing screen takes the pointer over before the old one is destroyed.
    ASSERT_TRUE(host.showScene("BodyWaxing"));
    auto* second = host.screenAs<BodyWaxing>();
    ASSERT_NE(second, w);
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(static_cast<Node*>(hint)->getParent(), second);
    ASSERT_TRUE(host.showScene("Level_screen"));
    host.frames(1);
    EXPECT_EQ(hint, nullptr);
}

}  // namespace
