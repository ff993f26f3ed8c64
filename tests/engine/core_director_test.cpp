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

class CoreDirector : public coretest::CoreTest {};

TEST_F(CoreDirector, SceneReplacedFromItsOwnTouchHandlerIsFreedAfterTheHandler) {
    int alive = 0;
    auto first = std::make_unique<Tracked>(alive);
    Tracked* old = first.get();
    Node* button = old->addChild(Node::create());
    Director& d = Director::getInstance();
    d.runWithScene(std::move(first));
    int afterReplace = 0;
    TouchListener listener;
    listener.onTouchBegan = [&, button](Touch*) {
        Director::getInstance().replaceScene(Scene::create());
        button->removeFromParent();
        // Still here and still usable after asking for both.
        button->setPosition(1, 1);
        afterReplace = alive;
        return true;
    };
    EventDispatcher::getInstance().addTouchListener(button, listener);
    d.queueTouchBegan({1, 1});
    d.queueTouchEnded({1, 1});
    d.mainLoop(coretest::kFrame);
    EXPECT_EQ(afterReplace, 1);
    EXPECT_EQ(alive, 0);  // released at the end of that frame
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
}

TEST_F(CoreDirector, ClockAdvancesPerFrameAndResetPutsEverythingBack) {
    Director& d = Director::getInstance();
    Scene* scene = runScene();
    frames(30);
    EXPECT_EQ(d.getTotalFrames(), 30u);
    EXPECT_NEAR(d.getTotalTime(), 0.5, 1e-6);
    scene->runAction(DelayTime::create(5));
    scene->scheduleOnce(
        "x", [](float) {}, 5);
    EventDispatcher::getInstance().setEnabled(false);
    d.stopAnimation();
    d.end();
    d.queueTouchBegan({0, 0});
    d.reset();
    EXPECT_EQ(d.getRunningScene(), nullptr);
    EXPECT_EQ(d.getTotalFrames(), 0u);
    EXPECT_EQ(d.getTotalTime(), 0);
    EXPECT_FALSE(d.hasEnded());
    EXPECT_TRUE(d.isAnimating());
    EXPECT_TRUE(EventDispatcher::getInstance().isEnabled());
    EXPECT_EQ(d.getWinSize(), Size(768, 1024));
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
