// The C++ test host: boot, clock, the input path from design points, relaunch, dumps.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "engine/Director.h"
#include "engine/Events.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/render/Renderer.h"
#include "platform/qa/SceneRegistry.h"
#include "platform/qa/TestHost.h"

namespace {

// A layer that records what its touch listener sees, in design points.
class TouchRecorder : public engine::Layer {
public:
    // One touch callback as the listener saw it. The kind is 'b', 'm', 'e' or 'c' for began,
    // moved, ended or cancelled, so kinds() can turn a whole gesture into a short string to
    // compare.
    struct Event {
        char kind;
        engine::Vec2 at;
    };
    // Both listeners capture this, so they may only fire while the layer is alive. The layer
    // itself is passed along as the node they are registered for.
    bool init() override {
        engine::TouchListener listener;
        // Only this handler passes on the true that record() returns; the other three drop it.
        listener.onTouchBegan = [this](engine::Touch* t) { return record('b', t); };
        listener.onTouchMoved = [this](engine::Touch* t) { record('m', t); };
        listener.onTouchEnded = [this](engine::Touch* t) { record('e', t); };
        listener.onTouchCancelled = [this](engine::Touch* t) { record('c', t); };
        engine::EventDispatcher::getInstance().addTouchListener(this, std::move(listener));
        engine::KeyListener keys;
        // The comparison adds 1 for a released Back key and 0 for another key, so a press without
        // its release counts nothing.
        keys.onKeyReleased = [this](engine::KeyCode key) { backs += key == engine::KeyCode::Back; };
        engine::EventDispatcher::getInstance().addKeyListener(this, std::move(keys));
        return true;
    }
    bool record(char kind, engine::Touch* touch) {
        events.push_back({kind, touch->getLocation()});
        return true;
    }
    std::vector<Event> events;
    int backs = 0;
};

// The layer is built with make_unique, so init() has to be called by hand; without it no listener
// is registered and the recorder stays empty. The scene then owns the layer, and tests reach it
// again through screenAs().
std::unique_ptr<engine::Scene> recorderScene() {
    auto scene = engine::Scene::create();
    auto layer = std::make_unique<TouchRecorder>();
    layer->init();
    scene->addChild(std::move(layer));
    return scene;
}

// The order of callbacks as one word: a tap gives "be", a drag in three steps "bmmme".
std::string kinds(const TouchRecorder& r) {
    std::string s;
    for (const auto& e : r.events) s += e.kind;
    return s;
}

TEST(Host, BootShowsTheSplashThenTheMainScreenAfterOneSecond) {
    qa::TestHost host;
    host.boot();
    host.frames(1);
    EXPECT_EQ(host.sceneName(), "SplashScene");
    // With the frame already run this makes 59 sixtieths of a second, the last moment of the
    // splash. One more frame reaches 60 and the title.
    host.advance(58.0 / 60.0);
    EXPECT_EQ(host.sceneName(), "SplashScene");
    host.advance(1.0 / 60.0);
    EXPECT_EQ(host.sceneName(), "Main_screen");
    // Sums of sixtieths are not exact in floating point, hence the tolerance; the frame count
    // below is exact.
    EXPECT_NEAR(host.time(), 1.0, 1e-6);
    EXPECT_EQ(host.frame(), 60u);
}

TEST(Host, TouchesInDesignPointsArriveThroughTheInputPath) {
    qa::TestHost host({.renderer = false});
    host.runScene(recorderScene());
    auto* recorder = host.screenAs<TouchRecorder>();
    ASSERT_NE(recorder, nullptr);
    EXPECT_EQ(host.sceneName(), "(anonymous namespace)::TouchRecorder");

    host.tap(100, 200);
    ASSERT_EQ(kinds(*recorder), "be");
    EXPECT_EQ(recorder->events[0].at, engine::Vec2(100, 200));  // origin bottom left, not flipped
    EXPECT_EQ(recorder->events[1].at, engine::Vec2(100, 200));

    // Emptied before each gesture, so that the string and the indexes below speak of that gesture
    // alone.
    recorder->events.clear();
    // Three equal steps from (0, 0) to (300, 600) put the moves at (100, 200), (200, 400) and
    // (300, 600). Event 0 is the began, 1 to 3 are the moves, and 4 is the end, at the place of
    // the last move.
    host.drag(0, 0, 300, 600, 3);
    ASSERT_EQ(kinds(*recorder), "bmmme");
    EXPECT_EQ(recorder->events[1].at, engine::Vec2(100, 200));
    EXPECT_EQ(recorder->events[3].at, engine::Vec2(300, 600));
    EXPECT_EQ(recorder->events[4].at, engine::Vec2(300, 600));

    recorder->events.clear();
    host.down(10, 20);
    host.frames(1);
    host.cancel(30, 40);
    host.frames(1);
    // A cancelled touch gets no ended callback as well.
    EXPECT_EQ(kinds(*recorder), "bc");

    host.back();
    EXPECT_EQ(recorder->backs, 1);
}

TEST(Host, RelaunchKeepsFlushedValuesOnly) {
    qa::TestHost host({.renderer = false});
    host.boot();
    host.store().setIntegerForKey("totalHint", 7);
    host.store().flush();
    // Written after the flush, so it lives only in memory. The 1.5 seconds that follow run past
    // the change from splash to title, and that must not save it either.
    host.store().setIntegerForKey("unflushedProbe", 3);
    host.advance(1.5);
    host.relaunch();
    EXPECT_EQ(host.store().getIntegerForKey("totalHint"), 7);
    // Asked with hasKey(), so the check does not depend on what reading an absent key returns.
    EXPECT_FALSE(host.store().hasKey("unflushedProbe"));
    // A new process: fresh clock and journal, splash again.
    host.frames(1);
    EXPECT_EQ(host.sceneName(), "SplashScene");
    // Fatal on purpose: front() on an empty journal would be undefined.
    ASSERT_FALSE(host.journal().empty());
    EXPECT_EQ(host.journal().front().call, "screen_name");
}

// A relaunch keeps the GL context (making one again in the same process keeps some of the
// driver's memory each time), but nothing drawn before it: its first frame is a first launch's.
TEST(Host, RelaunchKeepsTheRendererAndDrawsAFirstFrameAfresh) {
    qa::TestHost host;
    host.boot();
    engine::Renderer* renderer = engine::Director::getInstance().getRenderer();
    ASSERT_NE(renderer, nullptr);
    host.frames(1);
    // Kept in a vector of its own, so the frames drawn later cannot change it.
    const std::vector<uint8_t> firstLaunch = renderer->readFramePixels();
    host.advance(3.0);  // the title, settled, with its base drawn
    ASSERT_EQ(host.sceneName(), "Main_screen");
    const uint64_t quadsBefore = renderer->quadCount();
    host.relaunch();
    // The same one, not a new one that the allocator placed at the same address.
    ASSERT_EQ(engine::Director::getInstance().getRenderer(), renderer);
    // An equal address alone would not prove it, so the running count of quads must not have
    // dropped either.
    EXPECT_GE(renderer->quadCount(), quadsBefore);
    host.frames(1);
    ASSERT_EQ(host.sceneName(), "SplashScene");
    // Compared inside EXPECT_TRUE so that a failure prints the message rather than pixel bytes.
    EXPECT_TRUE(renderer->readFramePixels() == firstLaunch) << "the first frame after a relaunch differs";
}

TEST(Host, TemporaryDataDirectoryGoesWithTheHostAndAGivenOneStays) {
    std::filesystem::path temporary;
    {
        qa::TestHost host({.renderer = false});
        // Copied out while the host lives, since the folder is checked after the inner scope has
        // destroyed it.
        temporary = host.dataDir();
        host.boot();
        EXPECT_TRUE(std::filesystem::exists(temporary / engine::Store::FILE_NAME));
    }
    EXPECT_FALSE(std::filesystem::exists(temporary));

    // The process id keeps test processes running at the same time out of each other's folder.
    const auto kept = std::filesystem::temp_directory_path() / ("orvandel-host-kept-" + std::to_string(getpid()));
    {
        qa::TestHost host({.dataDir = kept.string(), .renderer = false});
        host.boot();
    }
    EXPECT_TRUE(std::filesystem::exists(kept / engine::Store::FILE_NAME));
    // The host leaves a given folder in place, so the test removes it itself.
    std::filesystem::remove_all(kept);
}

TEST(Host, DumpListsNamedNodesDepthFirstInDrawingOrder) {
    qa::TestHost host({.renderer = false});
    auto scene = engine::Scene::create();
    auto layer = engine::Layer::create();
    layer->setName("layer");
    auto front = engine::Node::create();
    front->setName("front");
    auto back = engine::Sprite::create("no-such-image.png");  // empty sprite, no image name
    back->setName("back");
    back->setPosition(10, 20);
    back->setOpacity(150);
    back->setTag(1);
    auto inner = engine::Node::create();
    inner->setName("inner");
    inner->setContentSize(engine::Size(40, 30));
    inner->setPosition(5, 6);
    inner->setScale(2, 0.5f);
    // Has no name, so the dump must leave it out and still list its child "deep".
    auto unnamed = engine::Node::create();
    auto deep = engine::Node::create();
    deep->setName("deep");
    unnamed->addChild(std::move(deep));
    front->addChild(std::move(inner));
    front->addChild(std::move(unnamed));
    // Added before "back" but with the higher z, so the expected order can only come from z and
    // not from the order of adding.
    layer->addChild(std::move(front), 2);
    layer->addChild(std::move(back), -1);
    scene->addChild(std::move(layer));
    host.runScene(std::move(scene));

    const nlohmann::json nodes = host.dump().at("nodes");
    std::vector<std::string> names;
    for (const auto& n : nodes) names.push_back(n.at("name"));
    EXPECT_EQ(names, (std::vector<std::string>{"layer", "back", "front", "inner", "deep"}));
    EXPECT_EQ(nodes.at(1).at("opacity"), 150);
    EXPECT_EQ(nodes.at(1).at("tag"), 1);
    EXPECT_EQ(nodes.at(1).at("z"), -1);
    EXPECT_EQ(nodes.at(1).at("x"), 10.0);
    EXPECT_TRUE(nodes.at(2).at("image").is_null());
    EXPECT_EQ(nodes.at(3).at("scale_y"), 0.5);
    // The position, then the scaled size: 40 * 2 = 80 wide and 30 * 0.5 = 15 high.
    EXPECT_EQ(nodes.at(3).at("box"), nlohmann::json::array({5.0, 6.0, 80.0, 15.0}));
    // The path is layer, front, unnamed, deep. Index 1 of the layer is "front" only once the
    // children are sorted by z; in the order of adding it would be "back", which has no children.
    EXPECT_EQ(host.node("deep"), engine::Director::getInstance()
                                     .getRunningScene()
                                     ->getChildren()[0]
                                     ->getChildren()[1]
                                     ->getChildren()[1]
                                     ->getChildren()[0]);
    EXPECT_EQ(host.node("absent"), nullptr);
}

TEST(Host, EverySceneOfTheTableStartsAsItsOwnClass) {
    qa::TestHost host;
    host.boot();
    const auto names = qa::sceneNames();
    EXPECT_GE(names.size(), 4u);  // at least the splash, the two menus and the demo
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(host.showScene(name));
        // "Demo" is started and run like the others, but its reported name is not compared.
        if (name != "Demo") {
            EXPECT_EQ(host.sceneName(), name);
        }
        host.advance(0.5);  // let it run a little: creation and first timers must hold up
    }
}

TEST(Host, CollectsLogLinesAndRejectsUnknownNames) {
    qa::TestHost host({.renderer = false});
    // Logged after the host is made, which is when it can collect lines. The expected line shows
    // the prefix and the filled-in number.
    engine::log("probe %d", 42);
    const auto lines = host.logLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[orvandel] probe 42"), lines.end());
    EXPECT_FALSE(host.showScene("NoSuchScreen"));
    EXPECT_FALSE(host.callback("no_such_callback"));
    EXPECT_FALSE(host.shot("x.png")) << "no renderer, no shot";
}

}  // namespace
