// Scene replacement at the safe point, deferred destruction, and the frame clock.
// These paths free nodes whose code may be on the stack: run them under ASan too.
#include <gtest/gtest.h>

#include "core_fixture.h"
#include "engine/Action.h"
#include "engine/Events.h"

using namespace engine;

namespace {

// Counts destruction, so tests can see when a scene or node is really freed.
class Tracked : public Scene {
public:
    explicit Tracked(int& alive) : alive_(alive) { ++alive_; }
    ~Tracked() override { --alive_; }

private:
    int& alive_;
};

// The same for a plain node.
class TrackedNode : public Node {
public:
    explicit TrackedNode(int& alive) : alive_(alive) { ++alive_; }
    ~TrackedNode() override { --alive_; }

private:
    int& alive_;
};

class CoreDirector : public coretest::CoreTest {};

TEST_F(CoreDirector, SceneReplacedFromItsOwnTouchHandlerIsFreedAfterTheHandler) {
    int alive = 0;
    auto first = std::make_unique<Tracked>(alive);
    Tracked* old = first.get();
    int buttonsAlive = 0;
    Node* button = old->addChild(std::make_unique<TrackedNode>(buttonsAlive));
    Director& d = Director::getInstance();
    d.runWithScene(std::move(first));
    int afterReplace = 0, buttonsAfterRemove = 0;
    TouchListener listener;
    listener.onTouchBegan = [&, button](Touch*) {
        Director::getInstance().replaceScene(Scene::create());
        button->removeFromParent();
        // Still here and still usable after asking for both.
        button->setPosition(1, 1);
        afterReplace = alive;
        buttonsAfterRemove = buttonsAlive;
        return true;
    };
    EventDispatcher::getInstance().addTouchListener(button, listener);
    d.queueTouchBegan({1, 1});
    d.queueTouchEnded({1, 1});
    d.mainLoop(coretest::kFrame);
    EXPECT_EQ(afterReplace, 1);
    EXPECT_EQ(buttonsAfterRemove, 1) << "a removed node was freed while its handler ran";
    EXPECT_EQ(alive, 0);  // released at the end of that frame
    EXPECT_EQ(buttonsAlive, 0);
    EXPECT_NE(d.getRunningScene(), old);
    EXPECT_TRUE(d.getRunningScene()->isRunning());
}

TEST_F(CoreDirector, SceneReplacedFromAnActionCallbackAndATimer) {
    int alive = 0;
    auto first = std::make_unique<Tracked>(alive);
    Tracked* old = first.get();
    Node* actor = old->addChild(Node::create());
    Director& d = Director::getInstance();
    d.runWithScene(std::move(first));
    bool laterRan = false;
    actor->runAction(Sequence::make(DelayTime::create(0.1f), CallFunc::create([&] {
                                        Director::getInstance().replaceScene(std::make_unique<Tracked>(alive));
                                        actor->removeFromParent();
                                    })));
    // Due in the same frame as the action; it runs (the scene is replaced only after timers).
    old->scheduleOnce(
        "same-frame", [&](float) { laterRan = true; }, 0.1f);
    frames(6);
    EXPECT_TRUE(laterRan);
    EXPECT_EQ(alive, 1);
    Scene* second = d.getRunningScene();
    EXPECT_NE(second, old);

    second->scheduleOnce(
        "go",
        [&](float) {
            Director::getInstance().replaceScene(Scene::create());
            Director::getInstance().getRunningScene()->unscheduleAll();
        },
        0);
    frames(1);
    EXPECT_EQ(alive, 0);
}

TEST_F(CoreDirector, SecondReplacementInOneFrameWins) {
    int alive = 0;
    Director& d = Director::getInstance();
    d.runWithScene(Scene::create());
    auto a = std::make_unique<Tracked>(alive);
    auto b = std::make_unique<Tracked>(alive);
    Tracked* winner = b.get();
    d.replaceScene(std::move(a));
    d.replaceScene(std::move(b));
    frames(1);
    EXPECT_EQ(d.getRunningScene(), winner);
    EXPECT_EQ(alive, 1);
    // The winner counts into `alive`: free it while that still exists.
    d.reset();
    EXPECT_EQ(alive, 0);
}

TEST_F(CoreDirector, ClockAdvancesPerFrameAndResetPutsEverythingBack) {
    Director& d = Director::getInstance();
    Scene* scene = runScene();
    frames(30);
    EXPECT_EQ(d.getTotalFrames(), 30u);
    EXPECT_NEAR(d.getTotalTime(), 0.5, 1e-6);

    // Everything a test can leave behind. A loose node keeps its queued action and timer
    // alive across the reset unless the reset drops them.
    auto loose = Node::create();
    int timerCalls = 0, touches = 0, completions = 0, captures = 0, alive = 0;
    loose->runAction(MoveBy::create(1, {60, 0}));
    loose->scheduleOnce(
        "x", [&](float) { ++timerCalls; }, 0);
    auto view = std::make_unique<GLView>("left behind");
    view->setFrameSize(100, 100);
    view->setDesignResolutionSize(200, 300, ResolutionPolicy::FitWhole);
    d.setOpenGLView(std::move(view));
    EventDispatcher::getInstance().addTouchListener(scene, TouchListener{[&](Touch*) {
                                                                             ++touches;
                                                                             return true;
                                                                         },
                                                                         nullptr, nullptr, nullptr});
    d.queueTouchBegan({0, 0});
    frames(1);
    ASSERT_EQ(touches, 1);  // a touch is down
    d.queueTouchEnded({0, 0});
    d.replaceScene(std::make_unique<Tracked>(alive));
    d.runAfterFrame(nullptr, [&] { ++completions; });
    d.captureScreen("x.png", nullptr, [&](bool, const std::string&) { ++captures; });
    EventDispatcher::getInstance().setEnabled(false);
    d.stopAnimation();
    d.end();
    d.setDisplayStats(true);
    d.setAnimationInterval(0.5);

    d.reset();
    EXPECT_EQ(alive, 0) << "the pending scene survived";
    EXPECT_EQ(d.getRunningScene(), nullptr);
    EXPECT_EQ(d.getOpenGLView(), nullptr);
    EXPECT_EQ(d.getWinSize(), Size(768, 1024));
    EXPECT_EQ(d.convertToGL({10, 24}), Vec2(10, 1000));
    EXPECT_EQ(d.getTotalFrames(), 0u);
    EXPECT_EQ(d.getTotalTime(), 0);
    EXPECT_FALSE(d.hasEnded());
    EXPECT_TRUE(d.isAnimating());
    EXPECT_FALSE(d.isDisplayStats());
    EXPECT_EQ(d.getAnimationInterval(), 1.0 / 60.0);
    EXPECT_TRUE(EventDispatcher::getInstance().isEnabled());

    // Nothing of the old world reaches the new one.
    Scene* next = runScene();
    Node* back = next->addChild(std::move(loose));
    EventDispatcher::getInstance().addTouchListener(next, TouchListener{[&](Touch*) {
                                                                            touches += 10;
                                                                            return true;
                                                                        },
                                                                        nullptr, nullptr, nullptr});
    frames(3);
    EXPECT_EQ(back->getPositionX(), 0) << "a queued action survived";
    EXPECT_EQ(timerCalls, 0) << "a timer survived";
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(captures, 0);
    EXPECT_EQ(touches, 1) << "queued input survived";
    // The touch that was down is forgotten: a new one is not taken for a second finger.
    d.queueTouchBegan({0, 0});
    frames(1);
    EXPECT_EQ(touches, 11);
}

TEST_F(CoreDirector, CaptureWithoutARendererReportsFailure) {
    Director& d = Director::getInstance();
    runScene();
    bool called = false, ok = true;
    std::string path;
    d.captureScreen("shot.png", nullptr, [&](bool success, const std::string& full) {
        called = true;
        ok = success;
        path = full;
    });
    frames(1);
    EXPECT_TRUE(called);
    EXPECT_FALSE(ok);
    EXPECT_NE(path.find("shot.png"), std::string::npos);
}

TEST_F(CoreDirector, RemovingChildrenWhileIteratingThemIsSafe) {
    Scene* scene = runScene();
    for (int i = 0; i < 5; ++i) scene->addChild(Node::create(), 5 - i);
    for (Node* c : scene->getChildren()) c->removeFromParent();
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_TRUE(scene->getChildren().empty());
    frames(1);
}

}  // namespace
