// Timers: due times, the pending-once rule, ordering, and actions stepping before timers.
#include <gtest/gtest.h>

#include <algorithm>

#include "core_fixture.h"
#include "engine/Action.h"

using namespace engine;

namespace {

// Runs timers and actions through whole director frames of 1/60 s and checks the exact frame on
// which each callback arrives. Set-up leaves a running scene with one node; tests schedule on it,
// advance with frames(), then read calls, where record() logs a label and the director's frame
// count. A due time in seconds thus becomes a frame number counted from the frame when the wait
// began: 0.25 s from the start is frame 15.
class CoreScheduler : public coretest::CoreTest {
protected:
    void SetUp() override {
        // The base set-up resets the director, so it has to come before the scene is run.
        CoreTest::SetUp();
        scene = runScene();
        node = scene->addChild(Node::create());
    }
    // Both pointers are borrowed: the director owns the scene, and the scene's tree holds the
    // node.
    Scene* scene = nullptr;
    Node* node = nullptr;
    std::vector<std::pair<std::string, uint64_t>> calls;  // (what, frame)
    Node::TimerCallback record(const std::string& what) {
        // The label is captured by value because the callback outlives this call.
        return [this, what](float) { calls.emplace_back(what, Director::getInstance().getTotalFrames()); };
    }
};

TEST_F(CoreScheduler, OneShotsFireWhenDueAndIntervalsRepeat) {
    node->scheduleOnce("now", record("now"), 0);
    node->scheduleOnce("half", record("half"), 0.5f);
    node->schedule("tick", record("tick"), 0.25f, 2);       // 3 calls: 0.25, 0.5, 0.75
    // The delay replaces the first interval rather than adding to it: the calls fall on frames 60
    // and 90, not 90 and 120.
    node->schedule("late", record("late"), 0.5f, 1, 1.0f);  // after 1.0, then 1.5
    frames(120);
    using P = std::pair<std::string, uint64_t>;
    // Two timers fall due on frame 30, and they are expected in the order they were scheduled.
    EXPECT_EQ(calls,
              (std::vector<P>{
                  {"now", 1}, {"tick", 15}, {"half", 30}, {"tick", 30}, {"tick", 45}, {"late", 60}, {"late", 90}}));
    EXPECT_FALSE(node->isScheduled("tick"));
    EXPECT_FALSE(node->isScheduled("late"));
}

TEST_F(CoreScheduler, EveryFrameTimerRunsUntilUnscheduled) {
    node->schedule("update", record("u"), 0);
    frames(10);
    node->unschedule("update");
    frames(10);
    EXPECT_EQ(calls.size(), 10u);
}

TEST_F(CoreScheduler, SchedulingAPendingKeyKeepsTheFirstDueTime) {
    node->scheduleOnce("redirect", record("first"), 1.0f);
    frames(30);
    node->scheduleOnce("redirect", record("second"), 1.0f);  // ignored: still pending
    frames(30);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (std::pair<std::string, uint64_t>{"first", 60}));
    // Runs to frame 120, past frame 90, where the second request would have fired had it been
    // queued.
    frames(60);
    EXPECT_EQ(calls.size(), 1u);

    // Unschedule then schedule restarts the wait.
    node->scheduleOnce("enable", record("enable"), 0.5f);
    frames(20);
    node->unschedule("enable");
    node->scheduleOnce("enable", record("enable"), 0.5f);
    // Reaches frame 169. The cancelled wait would have ended at frame 150, so an unchanged count
    // shows that it is gone.
    frames(29);
    EXPECT_EQ(calls.size(), 1u);
    frames(1);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].second, 170u);  // 0.5 s after the restart at frame 140
}

TEST_F(CoreScheduler, CallbacksMayUnscheduleAndScheduleForTheNextFrame) {
    node->schedule(
        "a",
        [&](float) {
            calls.emplace_back("a", Director::getInstance().getTotalFrames());
            // The key is freed before it is scheduled again below, since a request for a pending
            // key is ignored.
            node->unschedule("a");
            // b is due later in this same frame, so its absence from calls shows that cancelling
            // takes effect at once.
            node->unschedule("b");
            node->scheduleOnce("c", record("c"), 0);  // earliest next frame
            node->scheduleOnce("a", record("a-again"), 0);
        },
        0);
    node->schedule("b", record("b"), 0);
    frames(3);
    using P = std::pair<std::string, uint64_t>;
    EXPECT_EQ(calls, (std::vector<P>{{"a", 1}, {"c", 2}, {"a-again", 2}}));
}

TEST_F(CoreScheduler, ActionsDueInTheSameFrameRunBeforeTimersAndCanCancelThem) {
    bool timerFired = false;
    // Scheduled before the action, so only the order of phases can let the action win on frame
    // 240.
    node->schedule(
        "timer", [&](float) { timerFired = true; }, 4.0f);
    uint64_t actionFrame = 0;
    node->runAction(Sequence::make(DelayTime::create(4.0f), CallFunc::create([&] {
                                       actionFrame = Director::getInstance().getTotalFrames();
                                       EXPECT_FALSE(timerFired);
                                       node->unschedule("timer");
                                   })));
    frames(300);
    EXPECT_EQ(actionFrame, 240u);
    EXPECT_FALSE(timerFired);

    // Without the cancellation, the timer falls due on that very frame.
    Node* other = scene->addChild(Node::create());
    uint64_t timerFrame = 0;
    // Counted from frame 300, so 4 s ends on frame 540.
    other->schedule(
        "timer", [&](float) { timerFrame = Director::getInstance().getTotalFrames(); }, 4.0f, 0);
    frames(240);
    EXPECT_EQ(timerFrame, 540u);
}

TEST_F(CoreScheduler, TimersWaitForTheSceneAndDieWithTheirNode) {
    auto fresh = Scene::create();
    fresh->scheduleOnce("start", record("start"), 0.5f);
    frames(60);
    EXPECT_TRUE(calls.empty());
    Director::getInstance().replaceScene(std::move(fresh));
    frames(31);  // replaced at the end of frame 61; 30 frames later
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].second, 91u);

    // The scene from set-up has been replaced, so the running one is asked for.
    Node* child = Director::getInstance().getRunningScene()->addChild(Node::create());
    child->schedule("tick", record("gone"), 0);
    child->removeFromParent();
    EXPECT_FALSE(child->isScheduled("tick"));  // still alive until the frame ends
    frames(5);
    EXPECT_EQ(calls.size(), 1u);
}

}  // namespace

namespace {

// Started from a touch, from an action callback or from a timer: a one-second wait ends sixty
// frames after the frame that started it, whatever phase of that frame it was started in.
TEST_F(CoreScheduler, WaitsStartedInAnyPhaseCountFromTheNextFrame) {
    const auto startBoth = [this](const std::string& from) {
        // Each phase gets its own key; a shared one would still be pending and the later requests
        // would be dropped.
        node->scheduleOnce("timer " + from, record("timer " + from), 1.0f);
        node->runAction(Sequence::make(DelayTime::create(1.0f), CallFunc::create([this, from] {
                                           calls.emplace_back("delay " + from,
                                                              Director::getInstance().getTotalFrames());
                                       })));
    };
    TouchListener listener;
    listener.onTouchBegan = [&](Touch*) {
        startBoth("touch");
        return true;
    };
    EventDispatcher::getInstance().addTouchListener(node, listener);
    node->runAction(CallFunc::create([&] { startBoth("action"); }));
    node->scheduleOnce(
        "starter", [&](float) { startBoth("timer"); }, 0);
    // Queued now, delivered within frame 1, like the action and the zero-delay timer.
    Director::getInstance().queueTouchBegan({1, 1});
    frames(1);  // frame 1 starts all three pairs
    frames(60);
    for (const char* what :
         {"timer touch", "delay touch", "timer action", "delay action", "timer timer", "delay timer"}) {
        const auto it = std::find_if(calls.begin(), calls.end(), [&](const auto& c) { return c.first == what; });
        ASSERT_NE(it, calls.end()) << what;
        EXPECT_EQ(it->second, 61u) << what;
    }
}

}  // namespace
