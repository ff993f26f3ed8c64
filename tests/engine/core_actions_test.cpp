// Action timing at 1/60 s frames, composition, eases and the busy count.
#include <gtest/gtest.h>

#include <cmath>

#include "core_fixture.h"
#include "engine/Action.h"
#include "engine/Sprite.h"

using namespace engine;
using coretest::kFrame;

namespace {

// Checks how long engine actions take, which values they leave on a node and what happens when
// they are stopped, by stepping a running scene frame by frame against hand-computed results. At
// 60 frames a second, a duration in seconds times 60 gives the frame to expect. Each fixture test
// starts with a fresh scene holding one node; table-driven tests reset the director before each
// case and must then set both pointers anew. The ease curves are also checked alone, as plain
// functions from progress to eased progress.
class CoreActions : public coretest::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        scene = runScene();
        node = scene->addChild(Node::create());
    }
    // The frame (1-based, counted from the scene's start) on which `fired` first became true.
    int frameWhen(const bool& fired, int limit = 1000) {
        // The count begins at this call, so frames stepped earlier are not in it. `fired` is taken
        // by reference because the callback sets it inside frames(1).
        for (int f = 1; f <= limit; ++f) {
            frames(1);
            if (fired) return f;
        }
        return -1;
    }
    // Both pointers only observe: the director owns the running scene and the scene owns the node,
    // so a reset or a scene change leaves them stale.
    Scene* scene = nullptr;
    Node* node = nullptr;
};

TEST_F(CoreActions, SequenceCallbacksFireOnTheFrameTheirTimeIsUp) {
    struct Case {
        const char* what;
        std::function<ActionPtr(std::function<void()>)> make;
        int frame;
    };
    const Case cases[] = {
        {"delay 1 s", [](auto fn) { return Sequence::make(DelayTime::create(1), CallFunc::create(fn)); }, 60},
        {"delay 4 s", [](auto fn) { return Sequence::make(DelayTime::create(4), CallFunc::create(fn)); }, 240},
        {"two half seconds",
         [](auto fn) { return Sequence::make(DelayTime::create(0.5f), DelayTime::create(0.5f), CallFunc::create(fn)); },
         60},
        {"leftover flows on",  // 0.025 s ends mid-frame 2; the rest counts towards the next delay
         [](auto fn) {
             // Two frames make 0.0333 s, which leaves 0.0083 s for the second delay; one more
             // frame brings the total to 0.05 s, hence frame 3. If each delay started from zero on
             // a frame boundary, each would need two frames and the callback would come on frame
             // 4.
             return Sequence::make(DelayTime::create(0.025f), DelayTime::create(0.025f), CallFunc::create(fn));
         },
         3},
        {"zero-length move",
         [](auto fn) {
             return Sequence::make(MoveBy::create(0, {5, 0}), CallFunc::create(fn));
         },
         1},
        {"instant only", [](auto fn) { return Sequence::make(CallFunc::create(fn)); }, 1},
        {"nested",
         [](auto fn) {
             return Sequence::make(Sequence::make(DelayTime::create(0.5f), DelayTime::create(0.25f)),
                                   DelayTime::create(0.25f), CallFunc::create(fn));
         },
         60},
        {"repeat twice",
         [](auto fn) { return Sequence::make(Repeat::create(DelayTime::create(0.5f), 2), CallFunc::create(fn)); }, 60},
        {"spawn waits for the longest",
         [](auto fn) {
             return Sequence::make(Spawn::make(DelayTime::create(0.25f), DelayTime::create(1)), CallFunc::create(fn));
         },
         60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The reset frees the running scene with its node, so no earlier case can disturb this
        // one; `scene` and `node` must be set again before use.
        Director::getInstance().reset();
        scene = runScene();
        node = scene->addChild(Node::create());
        bool fired = false;
        node->runAction(c.make([&] { fired = true; }));
        EXPECT_EQ(frameWhen(fired), c.frame);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    }
}

TEST_F(CoreActions, IntervalActionsReachTheirEndValuesExactly) {
    auto* s = node;
    s->setPosition(10, 20);
    s->runAction(MoveBy::create(0.5f, {100, -20}));
    s->runAction(ScaleTo::create(0.5f, 2, 3));
    s->runAction(FadeTo::create(0.5f, 150));
    s->runAction(SkewBy::create(0.5f, 10, -5));
    // 15 of 30 frames is progress 0.5, so x is 10 + 0.5 * 100 = 60. Rounding may show here, but
    // the final checks are exact: the last step must land on the end value itself.
    frames(15);
    EXPECT_NEAR(s->getPositionX(), 60, 1e-3f);  // half-way
    EXPECT_EQ(s->getNumberOfRunningActions(), 4);
    frames(15);
    EXPECT_EQ(s->getPosition(), Vec2(110, 0));
    EXPECT_EQ(s->getScaleX(), 2);
    EXPECT_EQ(s->getScaleY(), 3);
    EXPECT_EQ(s->getOpacity(), 150);
    EXPECT_EQ(s->getSkewX(), 10);
    EXPECT_EQ(s->getSkewY(), -5);
    EXPECT_EQ(s->getNumberOfRunningActions(), 0);
}

TEST_F(CoreActions, StartValuesAreTakenWhenTheSequenceReachesTheAction) {
    node->setPosition(0, 0);
    node->runAction(Sequence::make(DelayTime::create(0.5f), MoveTo::create(0.5f, {100, 0})));
    node->runAction(Sequence::make(DelayTime::create(0.25f), Place::create({50, 0})));
    frames(60);
    EXPECT_EQ(node->getPosition(), Vec2(100, 0));

    Node* other = scene->addChild(Node::create());
    other->runAction(Sequence::make(DelayTime::create(0.5f), MoveBy::create(0.5f, {10, 0})));
    // 15 frames are half of the delay. The move starts on frame 30 from x = 200 and ends on frame
    // 60 at 210; a start value taken in runAction would give 10.
    frames(15);
    other->setPosition(200, 0);  // before the move starts
    frames(45);
    EXPECT_EQ(other->getPosition(), Vec2(210, 0));
}

TEST_F(CoreActions, ActionsWaitForTheSceneToRun) {
    auto fresh = Scene::create();
    Node* n = fresh->addChild(Node::create());
    bool fired = false;
    n->runAction(Sequence::make(DelayTime::create(1), CallFunc::create([&] { fired = true; })));
    frames(90);  // the running scene is another one
    EXPECT_FALSE(fired);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1);
    Director::getInstance().replaceScene(std::move(fresh));
    frames(1);  // the replacement happens at the end of this frame
    // The full 60 frames are still due: neither the 90 frames of waiting nor the frame of the swap
    // counted towards the delay.
    EXPECT_EQ(frameWhen(fired), 60);
}

TEST_F(CoreActions, RepeatAndRepeatForeverRestartFreshCopies) {
    node->runAction(Repeat::create(MoveBy::create(0.25f, {10, 0}), 3));
    frames(45);
    EXPECT_EQ(node->getPositionX(), 30);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);

    Node* spinner = scene->addChild(Node::create());
    int calls = 0;
    spinner->runAction(
        RepeatForever::create(Sequence::make(MoveBy::create(0.5f, {0, 1}), CallFunc::create([&] { ++calls; }))));
    // 150 frames are 2.5 s, or five rounds of 0.5 s: five callbacks and five steps of 1 in y. The
    // instant callback adds no time to a round.
    frames(150);
    EXPECT_EQ(calls, 5);
    EXPECT_NEAR(spinner->getPositionY(), 5, 1e-4f);
    EXPECT_EQ(spinner->getNumberOfRunningActions(), 1);  // counts once, never done
    spinner->stopAllActions();
    EXPECT_EQ(spinner->getNumberOfRunningActions(), 0);
}

TEST_F(CoreActions, ReversedMovesAndSkewsUndoTheOriginal) {
    auto move = MoveBy::create(0.5f, {30, -40});
    auto skew = SkewBy::create(0.5f, 12, 7);
    node->setPosition(5, 5);
    // clone() gives the sequence a copy of its own, so `move` is still there for reverse(),
    // whichever argument is evaluated first. Forward ends at (5 + 30, 5 - 40) = (35, -35) on frame
    // 30.
    node->runAction(Sequence::make(move->clone(), move->reverse()));
    node->runAction(Sequence::make(skew->clone(), skew->reverse()));
    frames(30);
    EXPECT_EQ(node->getPosition(), Vec2(35, -35));
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 5, 1e-4f);
    EXPECT_NEAR(node->getPositionY(), 5, 1e-4f);
    EXPECT_NEAR(node->getSkewX(), 0, 1e-4f);
    EXPECT_NEAR(node->getSkewY(), 0, 1e-4f);
}

TEST_F(CoreActions, JumpsHopAndLandOnTheTarget) {
    node->setPosition(0, 0);
    // Two hops in 1 s give each 30 frames. Frame 15 is the middle of the first hop, at the full
    // height of 50 and a quarter of the way, 120 / 4 = 30; on frame 30 the height is back to 0.
    node->runAction(JumpBy::create(1, {120, 0}, 50, 2));
    frames(15);  // top of the first hop
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 50, 1e-3f);
    frames(15);  // between hops
    EXPECT_NEAR(node->getPositionY(), 0, 1e-3f);
    frames(30);
    EXPECT_EQ(node->getPosition(), Vec2(120, 0));

    node->runAction(JumpTo::create(0.5f, {0, 10}, 20, 3));
    frames(30);
    EXPECT_EQ(node->getPosition(), Vec2(0, 10));
}

TEST_F(CoreActions, RotateToTakesTheShortWayAndRotateByAdds) {
    node->setRotation(350);
    // From 350 to 10 the short way is +20 and the long way is -340. Half-way is therefore 360, and
    // the end may read 370 or 10, which fmod makes equal.
    node->runAction(RotateTo::create(0.5f, 10));
    frames(15);
    EXPECT_NEAR(node->getRotation(), 360, 1e-3f);  // through 360, not back through 180
    frames(15);
    EXPECT_NEAR(std::fmod(node->getRotation(), 360.0f), 10, 1e-3f);
    node->setRotation3D({0, 0, 10});
    node->runAction(RotateBy::create(0.5f, Vec3{0, 180, 90}));
    frames(30);
    EXPECT_EQ(node->getRotation3D(), (Vec3{0, 180, 100}));
}

TEST_F(CoreActions, AnimateShowsEachFileInTurn) {
    Sprite* sprite = scene->addChild(std::make_unique<Sprite>());
    sprite->runAction(Animate::createWithFiles({"a.png", "b.png", "c.png"}, 0.1f));
    EXPECT_EQ(sprite->getImageName(), "a.png");  // the first frame at start
    std::vector<std::string> shown;
    // Three images of 0.1 s take 18 frames; 20 are run, so a return to a.png at the end would show
    // up as a fourth entry.
    for (int f = 0; f < 20; ++f) {
        frames(1);
        if (shown.empty() || shown.back() != sprite->getImageName()) shown.push_back(sprite->getImageName());
        if (f == 5) {
            EXPECT_EQ(sprite->getImageName(), "b.png");  // 0.1 s in, on frame 6
        }
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"a.png", "b.png", "c.png"}));
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0);
}

TEST(CoreEase, CurvesStartAtZeroAndEndAtOneExactly) {
    struct Curve {
        const char* name;
        float (*f)(float);
    };
    const Curve curves[] = {{"sineIn", ease::sineIn},       {"sineOut", ease::sineOut},
                            {"sineInOut", ease::sineInOut}, {"backIn", ease::backIn},
                            {"backOut", ease::backOut},     {"backInOut", ease::backInOut},
                            {"bounceOut", ease::bounceOut}, {"exponentialOut", ease::exponentialOut}};
    for (const Curve& c : curves) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.f(0.0f), 0.0f);
        EXPECT_EQ(c.f(1.0f), 1.0f);
    }
    // The shapes: back eases overshoot by the 1.70158 curve, exponential out is 1 - 2^(-10t).
    EXPECT_LT(ease::backIn(0.3f), 0);
    EXPECT_GT(ease::backOut(0.7f), 1);
    EXPECT_NEAR(ease::exponentialOut(0.5f), 1 - std::pow(2.0f, -5.0f), 1e-6f);
    // The second arc of the bounce applies here: 7.5625 * (0.5 - 1.5 / 2.75)^2 + 0.75 = 0.015625 +
    // 0.75.
    EXPECT_NEAR(ease::bounceOut(0.5f), 0.765625f, 1e-5f);
    EXPECT_NEAR(ease::sineOut(0.5f), std::sqrt(0.5f), 1e-6f);
}

TEST_F(CoreActions, EasedActionsEndOnTheirTarget) {
    node->setPosition(0, 0);
    node->runAction(EaseBackOut::create(MoveTo::create(0.5f, {100, 0})));
    frames(20);
    EXPECT_GT(node->getPositionX(), 100);  // overshooting on the way
    frames(10);
    EXPECT_EQ(node->getPositionX(), 100);
    // The ease wraps the whole sequence as one 0.5 s action. The bounce curve touches 1, falls to
    // 0.75 and rises again, so the inner sequence is also taken back within its second move, and
    // must still end at 10 + 10 = 20.
    node->runAction(
        EaseBounceOut::create(Sequence::make(MoveBy::create(0.25f, {0, 10}), MoveBy::create(0.25f, {0, 10}))));
    frames(30);
    EXPECT_NEAR(node->getPositionY(), 20, 1e-4f);
}

TEST_F(CoreActions, BusyCountAndStopByTag) {
    Action* a = node->runAction(DelayTime::create(0.5f));
    a->setTag(7);
    node->runAction(DelayTime::create(1));
    EXPECT_EQ(node->getNumberOfRunningActions(), 2);
    EXPECT_EQ(node->getActionByTag(7), a);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
    frames(59);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
    frames(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(CoreActions, CallbackThatStopsItsOwnActionsIsSafe) {
    int after = 0;
    node->runAction(Sequence::make(DelayTime::create(0.1f), CallFunc::create([&] { node->stopAllActions(); }),
                                   CallFunc::create([&] { ++after; })));
    node->runAction(Sequence::make(DelayTime::create(0.5f), CallFunc::create([&] { ++after; })));
    Node* other = scene->addChild(Node::create());
    // Harder than the first case: the callback also removes the node that owns the running action,
    // and a repeat would call it again if the stop did not reach it.
    other->runAction(RepeatForever::create(Sequence::make(DelayTime::create(0.1f), CallFunc::create([&] {
                                                              other->stopAllActions();
                                                              other->removeFromParent();
                                                          }))));
    frames(60);
    EXPECT_EQ(after, 0);  // neither the rest of the sequence nor the other action ran
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
}

TEST_F(CoreActions, CallbackStoppingEverythingFromInsideAnyCompositeIsSafe) {
    // The callback that stops the node's actions runs deep inside the composite; nothing of
    // the composite may be freed under it, and nothing after it may run.
    struct Case {
        const char* what;
        // `stopper` stops all the node's actions and `after` must not run. make() takes ownership
        // of both; a row that has no place for `after` just drops it.
        std::function<std::unique_ptr<Action>(ActionPtr stopper, ActionPtr after)> make;
    };
    const Case cases[] = {
        {"repeat of a sequence",
         [](ActionPtr stop, ActionPtr after) {
             return Repeat::create(Sequence::make(DelayTime::create(0.1f), std::move(stop), std::move(after)), 3);
         }},
        {"repeat of the callback itself", [](ActionPtr stop, ActionPtr) { return Repeat::create(std::move(stop), 3); }},
        {"sequence in a sequence",
         [](ActionPtr stop, ActionPtr after) {
             return Sequence::make(Sequence::make(DelayTime::create(0.1f), std::move(stop)), std::move(after));
         }},
        {"spawn",
         [](ActionPtr stop, ActionPtr after) {
             return Spawn::make(Sequence::make(DelayTime::create(0.1f), std::move(stop)),
                                Sequence::make(DelayTime::create(0.2f), std::move(after)));
         }},
        {"eased sequence",
         [](ActionPtr stop, ActionPtr after) {
             return EaseSineOut::create(Sequence::make(DelayTime::create(0.1f), std::move(stop), std::move(after)));
         }},
        {"repeat forever",
         [](ActionPtr stop, ActionPtr after) {
             return RepeatForever::create(Sequence::make(DelayTime::create(0.1f), std::move(stop), std::move(after)));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Director::getInstance().reset();
        scene = runScene();
        node = scene->addChild(Node::create());
        int stops = 0, after = 0;
        node->runAction(c.make(CallFunc::create([&] {
                                   ++stops;
                                   node->stopAllActions();
                                   // Started from within the stopping callback, this delay must
                                   // survive the end of the old composite. Begun on frame 6 in the
                                   // rows with a 0.1 s delay, it has run for 54 of its 60 frames
                                   // at the check, so the count of 1 is this delay alone.
                                   node->runAction(DelayTime::create(1));  // the node goes on being busy
                               }),
                               CallFunc::create([&] { ++after; })));
        frames(60);
        EXPECT_EQ(stops, 1);
        EXPECT_EQ(after, 0);
        EXPECT_EQ(node->getNumberOfRunningActions(), 1);
    }
}

TEST_F(CoreActions, RemovingANodeStopsItsActionsAtOnce) {
    Node* child = node->addChild(Node::create());
    bool fired = false;
    child->runAction(Sequence::make(DelayTime::create(0.1f), CallFunc::create([&] { fired = true; })));
    // The action belongs to the child, not to the removed node, so the stop has to go down the
    // subtree; without it the callback would come on frame 6 of the 30.
    node->removeFromParent();  // the parent goes; its subtree stops with it
    frames(30);
    EXPECT_FALSE(fired);
}

}  // namespace
