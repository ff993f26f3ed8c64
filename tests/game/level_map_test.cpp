// The level map: loading card, level taps and the one pending Redirect, lock badges, and the
// two ways back to the title.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "GateDriver.h"
#include "core/AdsBridge.h"
#include "core/GameState.h"
#include "core/PersistedKeys.h"
#include "core/Settings.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "platform/qa/TestHost.h"
#include "screens/Redirect.h"
#include "screens/menus/Level_screen.h"

using engine::Node;
using engine::Vec2;

namespace {

// Where a tap on the picture hits the middle of `node`.
Vec2 tapPointOf(const Node* node) {
    // The box is in the parent's space, so the parent, not the node itself, has to convert its
    // middle to world space.
    const auto box = node->getBoundingBox();
    // Reported here by name, because a node without area could not be hit and the test would fail
    // later for no clear reason.
    EXPECT_GT(box.size.width * box.size.height, 0) << node->getName() << " has no area (image missing?)";
    return node->getParent()->convertToWorldSpace({box.getMidX(), box.getMidY()});
}

// Stands in for a level screen and records when the map started it.
struct LevelProbe {
    int calls = 0;
    // Stays -1 until the level is started; host time in seconds otherwise.
    double at = -1;
    // Not owned: the scene goes to the caller of the factory, so this pointer is good only while
    // that scene lives.
    engine::Scene* made = nullptr;
};

class LevelMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        core::settings().developerUrl = "https://example.test/dev";
        host.boot();
        // Every level counts as not built unless a test installs a probe.
        for (int k = 0; k < screens::LEVEL_COUNT; ++k) screens::setLevelFactory(k, nullptr);
    }
    // The factories outlast a test, and those set by install refer to the fixture and to a probe
    // on the test's stack, so they must not be left behind.
    void TearDown() override { screens::resetLevelFactories(); }

    // Builds a new map each time and makes it the running scene; a map pointer from an earlier
    // call must not be used after it.
    Level_screen* openMap() {
        host.runScene(Level_screen::createScene());
        auto* map = host.screenAs<Level_screen>();
        EXPECT_NE(map, nullptr);
        return map;
    }

    // The probe is captured by reference and written when the map starts the level, so it has to
    // live until the factory is replaced or reset.
    void install(int level, LevelProbe& probe) {
        screens::setLevelFactory(level, [this, &probe] {
            ++probe.calls;
            probe.at = host.time();
            auto scene = engine::Scene::create();
            probe.made = scene.get();
            return scene;
        });
    }

    void tapNode(const Node* node) {
        const Vec2 p = tapPointOf(node);
        host.tap(p.x, p.y);
    }

    int soundCount(const std::string& file) const {
        const auto& sounds = host.sounds();
        return int(std::count_if(sounds.begin(), sounds.end(), [&](const auto& s) { return s.file == file; }));
    }

    std::vector<engine::PlatformCall> callsNamed(const std::string& name) const {
        std::vector<engine::PlatformCall> out;
        for (const auto& c : host.journal())
            if (c.call == name) out.push_back(c);
        return out;
    }

    qa::TestHost host{qa::HostOptions{.renderer = false}};
};

TEST_F(LevelMapTest, LoadingCardBlocksEverythingButMoreGamesForFourSeconds) {
    LevelProbe probe;
    install(3, probe);
    Level_screen* map = openMap();
    const double start = host.time();
    // whichLevel is a global that an earlier test may have changed, so it is compared with what it
    // was rather than with a fixed number.
    const int initialLevel = whichLevel;

    host.advance(0.5);
    tapNode(map->levelButtons[3]);
    tapNode(map->levelNumbers[3]);
    tapNode(map->homeButton);
    host.back();
    host.frames(2);
    EXPECT_EQ(host.screen(), map) << "home button or back key acted during loading";
    EXPECT_EQ(whichLevel, initialLevel);
    EXPECT_FALSE(map->isScheduled("Redirect"));
    EXPECT_EQ(soundCount("particle sound dress.mp3"), 0);

    // The more-games button reacts on touch end even now: its gate opens over the loading card.
    tapNode(map->moreGamesButton);
    ASSERT_TRUE(map->gate->isOpen());
    EXPECT_TRUE(callsNamed("open_url").empty());
    // The total is one, so the home button tapped earlier made no click either.
    EXPECT_EQ(soundCount("click_btn.mp3"), 1);
    host.back();  // taken by the gate, which closes; the map does not hear it
    EXPECT_FALSE(map->gate->isOpen());
    EXPECT_EQ(host.screen(), map);

    // One full-screen ad, 1.0 s after the map opened.
    host.advance(1.0);
    const auto ads = callsNamed("show_interstitial");
    ASSERT_EQ(ads.size(), 1u);
    EXPECT_NEAR(ads[0].time - start, 1.0, 2.0 / 60);

    // The taps and frames above took time too, so the wait is worked out from start; 3.85 s and
    // then 4.05 s close in on the card's end at 4 s.
    host.advance(3.85 - (host.time() - start));
    EXPECT_TRUE(is_loading);
    EXPECT_EQ(map->loadingLayer->getScaleX(), 1.0f);
    host.advance(0.2);
    EXPECT_FALSE(is_loading);
    EXPECT_EQ(map->loadingLayer->getScaleX(), 0.0f);
    EXPECT_EQ(map->loadingLayer->getScaleY(), 0.0f);

    tapNode(map->levelButtons[3]);
    host.advance(1.1);
    EXPECT_EQ(probe.calls, 1);
    EXPECT_EQ(callsNamed("show_interstitial").size(), 1u);
}

TEST_F(LevelMapTest, MoreGamesOpensTheDeveloperPageOnlyPastTheGate) {
    Level_screen* map = openMap();
    host.advance(4.1);
    tapNode(map->moreGamesButton);
    ASSERT_TRUE(map->gate->isOpen());
    tapNode(map->homeButton);  // under the gate: nothing
    EXPECT_EQ(host.screen(), map);
    EXPECT_TRUE(callsNamed("open_url").empty());
    // The page opens only now: passing the gate triggers it, not the tap on the button.
    gate_driver::holdThrough(host, map->gate);
    const auto urls = callsNamed("open_url");
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0].args, std::vector<std::string>{"https://example.test/dev"});
    EXPECT_EQ(host.screen(), map);
}

TEST_F(LevelMapTest, SecondLevelTapWithinASecondStartsOnlyThatLevelOnce) {
    host.store().setFloatForKey(core::keys::AD_SCALE_RATIO, 0.9f);
    LevelProbe two, five;
    install(2, two);
    install(5, five);
    Level_screen* map = openMap();
    host.advance(4.1);

    const double firstTap = host.time() + 1.0 / 60;  // the touch lands in the next frame
    tapNode(map->levelButtons[2]);
    EXPECT_EQ(whichLevel, 2);
    host.advance(0.5);
    tapNode(map->levelButtons[5]);
    EXPECT_EQ(whichLevel, 5);
    host.advance(0.3);
    EXPECT_EQ(five.calls, 0) << "started before the second had passed";

    // Now about 1.2 s after the first tap but only 0.7 s after the second: the start at 1.0 s
    // shows that the second tap changes the level and not the clock.
    host.advance(0.4);
    EXPECT_EQ(two.calls, 0);
    ASSERT_EQ(five.calls, 1);
    EXPECT_NEAR(five.at - firstTap, 1.0, 1.5 / 60);
    EXPECT_EQ(engine::Director::getInstance().getRunningScene(), five.made);
    // Levels start through replace, so they carry the banner's scale ratio.
    EXPECT_FLOAT_EQ(five.made->getScaleY(), 0.9f);

    // Goes past 1.5 s, when a Redirect set by the second tap would have come.
    host.advance(2.0);
    EXPECT_EQ(five.calls, 1);
}

TEST_F(LevelMapTest, ButtonOrNumberOfEveryLevelPicksIt) {
    Level_screen* map = openMap();
    host.advance(4.1);

    int bursts = 0;
    for (int k = 0; k < Level_screen::LEVEL_COUNT; ++k) {
        for (const Node* target : {static_cast<const Node*>(map->levelButtons[size_t(k)]),
                                   static_cast<const Node*>(map->levelNumbers[size_t(k)])}) {
            SCOPED_TRACE(target->getName());
            // Cleared so that the tap on the number has to set k itself instead of finding it left
            // by the button.
            whichLevel = -1;
            tapNode(target);
            EXPECT_EQ(whichLevel, k);
            EXPECT_TRUE(map->isScheduled("Redirect"));
            EXPECT_EQ(soundCount("particle sound dress.mp3"), ++bursts);
            ASSERT_NE(map->successParticle, nullptr);
            EXPECT_EQ(map->successParticle->getParent(), map->levelButtons[size_t(k)]);
            EXPECT_EQ(map->successParticle->getLocalZOrder(), 20);
        }
    }
    // The pending Redirect then finds level 6 not built: one log line, and the map stays.
    host.advance(1.0);
    const auto lines = host.logLines();
    const auto notBuilt = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("PhotoView") != std::string::npos && l.find("not built") != std::string::npos;
    });
    EXPECT_EQ(notBuilt, 1);
    EXPECT_EQ(host.screen(), map);
}

TEST_F(LevelMapTest, LockBadgeShowsOnlyWhereStoredTrueAndNeverBlocks) {
    // Without stored keys no badge shows: a missing key counts as not locked.
    Level_screen* map = openMap();
    for (auto* badge : map->lockBadges) {
        EXPECT_FALSE(badge->isVisible()) << badge->getName();
    }

    host.store().setBoolForKey(core::keys::levelLockedKey(4), true);
    host.store().setBoolForKey(core::keys::levelLockedKey(5), false);
    LevelProbe four;
    install(4, four);
    // The stored keys were changed after the first map was built, so a new one is opened to read
    // them.
    map = openMap();
    for (int k = 0; k < Level_screen::LEVEL_COUNT; ++k) {
        auto* badge = map->lockBadges[size_t(k)];
        // Level 5 has false stored and looks the same as the levels with no key.
        EXPECT_EQ(badge->isVisible(), k == 4) << badge->getName();
        EXPECT_EQ(badge->getParent(), map->levelButtons[size_t(k)]);
    }

    host.advance(4.1);
    tapNode(map->levelButtons[4]);
    host.advance(1.1);
    EXPECT_EQ(four.calls, 1);
}

// One way back to the title, with the stored ratio and the height scale the title should then
// have: with 0.9 stored, home gives 1.0 and the back key 0.9.
struct LeaveCase {
    const char* name;
    bool viaHomeButton;
    float storedRatio;
    float expectedScaleY;
};

// googletest finds this by its name and argument type and prints the case's name in a failure
// instead of its bytes.
void PrintTo(const LeaveCase& c, std::ostream* os) {
    *os << c.name;
}

class LevelMapLeaveTest : public LevelMapTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LevelMapLeaveTest, ReachesTheTitleScreen) {
    const LeaveCase& c = GetParam();
    host.store().setFloatForKey(core::keys::AD_SCALE_RATIO, c.storedRatio);
    Level_screen* map = openMap();
    host.advance(4.1);

    if (c.viaHomeButton) {
        tapNode(map->homeButton);
        EXPECT_EQ(soundCount("click_btn.mp3"), 1);
    } else {
        host.back();
    }
    host.frames(1);
    EXPECT_EQ(host.sceneName(), "Main_screen");
    EXPECT_FLOAT_EQ(engine::Director::getInstance().getRunningScene()->getScaleY(), c.expectedScaleY);
}

// The last argument turns each case's name into the test's suffix, so the names have to be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(HomeAndBack, LevelMapLeaveTest,
                         ::testing::Values(LeaveCase{"HomeIgnoresRatio", true, 0.9f, 1.0f},
                                           LeaveCase{"BackAppliesRatio", false, 0.9f, 0.9f},
                                           LeaveCase{"BackUnscaledAtOne", false, 1.0f, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
