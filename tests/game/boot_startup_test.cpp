// Start-up: the store after first and later launches (also after a first launch killed while
// seeding), the splash second, and what the bridge hears first.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/AppDelegate.h"
#include "app/SplashScene.h"
#include "core/GameState.h"
#include "core/PersistedKeys.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/Store.h"
#include "platform/qa/TestHost.h"
#include "screens/menus/Main_screen.h"

namespace {

namespace fs = std::filesystem;

// Boots the app inside the test process through qa::TestHost and checks what start-up leaves in
// the key-value store and what the first two seconds show and request. The store tests give the
// host a directory of their own, so a relaunch, a plain reopen or a boot after a killed child can
// read what an earlier launch left; expectFreshlySeeded is their shared description of a complete
// first seeding. The start-up tests step the host's clock by frames. Where a test has both,
// TempDir is declared before the host, so the host is destroyed before its directory is removed.
struct TempDir {
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "orvandel-boot-XXXXXX").string();
        // mkdtemp replaces the X's in place and returns a pointer into the same buffer, so the
        // pattern must be writable, and the name is copied into path before the pattern goes out
        // of scope.
        path = mkdtemp(pattern.data());
    }
    ~TempDir() {
        // The error_code overload keeps a failed removal from throwing; an exception leaving a
        // destructor would end the whole test run.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string path;
};

qa::HostOptions optionsFor(const std::string& dataDir) {
    return {.dataDir = dataDir, .resourceDir = ORVANDEL_TEST_RESOURCES, .renderer = false};
}

// Counts keys by prefix, then closes the gap with the total: a key with an unexpected prefix
// escapes the three counters but still breaks the count of 113.
void expectFreshlySeeded(const engine::Store& store) {
    int mv = 0, dv = 0, levelKeys = 0;
    for (const auto& [key, value] : store.entries()) {
        // rfind with position 0 can match only at the start, so this is a prefix test that does
        // not scan the rest of the key.
        if (key.rfind("MV", 0) == 0) {
            ++mv;
            EXPECT_EQ(value, engine::Store::Value(true)) << key;
        } else if (key.rfind("DV", 0) == 0) {
            ++dv;
            EXPECT_EQ(value, engine::Store::Value(true)) << key;
        } else if (key.rfind("isLevel", 0) == 0) {
            ++levelKeys;
        }
    }
    EXPECT_EQ(mv, 50);
    EXPECT_EQ(dv, 60);
    EXPECT_EQ(levelKeys, 0) << "no level starts locked";
    // True means the seeding is done, whatever the name suggests: the killed launch below leaves
    // it false.
    EXPECT_TRUE(store.getBoolForKey("isfirstrun"));
    // The key must exist, and the next read passes true as its default, so a missing key cannot
    // pass for a stored false.
    ASSERT_TRUE(store.hasKey("isRequestedHint"));
    EXPECT_FALSE(store.getBoolForKey("isRequestedHint", true));
    EXPECT_FLOAT_EQ(store.getFloatForKey("adScaleRatio"), 1.0f);
    EXPECT_EQ(store.entries().size(), 113u) << "110 item keys, isfirstrun, isRequestedHint, adScaleRatio";
}

TEST(BootStore, FreshInstallationIsSeededExactly) {
    TempDir dir;
    qa::TestHost host(optionsFor(dir.path));
    host.boot();
    expectFreshlySeeded(host.store());

    // The families are spelled as given, with MV on even numbers only.
    const engine::Store& store = host.store();
    EXPECT_TRUE(store.hasKey("MVHair2Locked"));
    EXPECT_FALSE(store.hasKey("MVHair1Locked"));
    EXPECT_FALSE(store.hasKey("MVHair3Locked"));
    for (int n = 1; n <= 10; ++n) EXPECT_TRUE(store.hasKey("DVHair" + std::to_string(n) + "Locked")) << n;
    // The count of 60 looks only at the prefix, so one sample of each remaining spelling is pinned
    // here, odd ones included.
    for (const char* key : {"MVNeckalash10Locked", "MVEaring4Locked", "MVNathadi6Locked", "DVNecklash1Locked",
                            "DVShoes10Locked", "DVSari7Locked", "DVPurse3Locked", "DVEarring9Locked"})
        EXPECT_TRUE(store.hasKey(key)) << key;
}

TEST(BootStore, SeedingIsCommittedSoItSurvivesAReopen) {
    TempDir dir;
    {
        qa::TestHost host(optionsFor(dir.path));
        host.boot();
    }
    // The store is opened without a boot, because a second boot could seed again and hide a first
    // seeding that was never committed.
    engine::Store& store = engine::Store::getInstance();
    store.open(dir.path);
    expectFreshlySeeded(store);
    store.close();
}

TEST(BootStore, LaterLaunchRewritesOnlyTheHintRequestAndTheScaleRatio) {
    TempDir dir;
    qa::TestHost host(optionsFor(dir.path));
    host.boot();
    engine::Store& store = host.store();
    // Marks that a second seeding would overwrite, and values start-up must reset.
    store.setBoolForKey("MVHair2Locked", false);
    store.setBoolForKey("DVShoes10Locked", false);
    store.setBoolForKey("isRequestedHint", true);
    store.setFloatForKey("adScaleRatio", 0.7f);
    // Start-up neither seeds nor resets this key, so its 4 must come through the relaunch
    // untouched.
    store.setIntegerForKey("totalHint", 4);
    store.flush();

    host.relaunch();
    const engine::Store& again = host.store();
    // The defaults are the opposite of the expected values, so a lost key fails here as well as an
    // overwritten one.
    EXPECT_FALSE(again.getBoolForKey("MVHair2Locked", true));
    EXPECT_FALSE(again.getBoolForKey("DVShoes10Locked", true));
    EXPECT_FALSE(again.getBoolForKey("isRequestedHint", true));
    EXPECT_FLOAT_EQ(again.getFloatForKey("adScaleRatio"), 1.0f);
    EXPECT_EQ(again.getIntegerForKey("totalHint"), 4);
    EXPECT_TRUE(again.getBoolForKey("isfirstrun"));
}

TEST(BootStore, FirstLaunchKilledWhileSeedingSeedsWholeNextTime) {
    TempDir dir;
    // Forked before this test has a host, so parent and child share the directory but no open
    // store. The child ends by a signal or _exit, so its copy of TempDir never removes that
    // directory.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The child dies just before the seeding's commit, as if the app were killed there.
        core::keys::setBeforeSeedFlushHook([] { raise(SIGKILL); });
        qa::TestHost host(optionsFor(dir.path));
        host.boot();
        _exit(3);  // only reached if the hook never ran
    }
    int status = 0;
    // Waiting first means the child is gone before the parent opens the same directory. If the
    // hook never ran, the child exits with 3 and the next assertion prints it.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    {
        engine::Store& store = engine::Store::getInstance();
        store.open(dir.path);
        EXPECT_FALSE(store.getBoolForKey("isfirstrun")) << "nothing of the killed seeding was committed";
        EXPECT_FALSE(store.hasKey("MVHair2Locked"));
        store.close();
    }

    // The hook was set only in the child's memory, so this boot seeds to the end.
    qa::TestHost host(optionsFor(dir.path));
    host.boot();
    expectFreshlySeeded(host.store());
}

TEST(BootStartup, ConfiguresTheEngineAndRunsTheSplashTopAnchored) {
    qa::TestHost host(optionsFor(""));
    host.boot();
    auto& director = engine::Director::getInstance();
    ASSERT_NE(director.getOpenGLView(), nullptr);
    EXPECT_FALSE(director.isDisplayStats());
    EXPECT_NEAR(director.getAnimationInterval(), 1.0 / 60, 1e-7);
    EXPECT_EQ(director.getOpenGLView()->getDesignResolutionSize(), engine::Size(768, 1024));
    EXPECT_TRUE(isIphone5);

    const engine::GLContextAttrs& attrs = engine::Application::getGLContextAttrs();
    EXPECT_EQ(attrs.red, 8);
    EXPECT_EQ(attrs.green, 8);
    EXPECT_EQ(attrs.blue, 8);
    EXPECT_EQ(attrs.alpha, 8);
    EXPECT_EQ(attrs.depth, 24);
    EXPECT_EQ(attrs.stencil, 8);
    EXPECT_EQ(attrs.multisamplingCount, 0);

    engine::Scene* scene = director.getRunningScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getAnchorPoint(), engine::Vec2(0.5f, 1.0f));
    EXPECT_FLOAT_EQ(scene->getScaleY(), 1.0f) << "the splash never takes the banner ratio";
}

TEST(BootStartup, SplashPictureIsSqueezedAboutTheCentreOfTheScreen) {
    qa::TestHost host(optionsFor(""));
    host.boot();
    host.frames(1);
    auto* splash = host.screenAs<SplashScene>();
    ASSERT_NE(splash, nullptr);
    EXPECT_FLOAT_EQ(splash->getScaleY(), 0.85f);
    EXPECT_FLOAT_EQ(splash->getScaleX(), 1.0f);
    ASSERT_EQ(splash->getChildrenCount(), 1u);
    auto* picture = dynamic_cast<engine::Sprite*>(splash->getChildren().front());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getImageName(), "splash_bg.png");
    EXPECT_EQ(picture->getPosition(), engine::Vec2(384, 512));
    // The top edge of the design area lands at 512 + 512 * 0.85.
    EXPECT_NEAR(splash->convertToWorldSpace({384, 1024}).y, 512 + 512 * 0.85f, 0.01);
    // The fixed middle proves the pivot: squeezed about the top edge, 512 would land at 1024 - 512
    // * 0.85 = 588.8.
    EXPECT_NEAR(splash->convertToWorldSpace({384, 512}).y, 512, 0.01);
}

TEST(BootStartup, SplashLastsOneSecondThenTheMainScreenAndItsBannerASecondLater) {
    qa::TestHost host(optionsFor(""));
    host.boot();
    ASSERT_FALSE(host.journal().empty());
    EXPECT_EQ(host.journal().front().call, "screen_name");
    EXPECT_EQ(host.journal().front().args, std::vector<std::string>{"Zantoria:AppStart"});

    host.frames(59);
    EXPECT_NE(host.screenAs<SplashScene>(), nullptr) << "still the splash at 59/60 s";
    host.frames(1);
    Main_screen* main = host.screenAs<Main_screen>();
    ASSERT_NE(main, nullptr) << "the main screen at 1.0 s";
    EXPECT_FLOAT_EQ(engine::Director::getInstance().getRunningScene()->getScaleY(), 1.0f)
        << "the splash hands over without the banner ratio";

    // Counts over the whole journal, so the zero after the next 59 frames covers the splash second
    // too.
    auto banners = [&] {
        int n = 0;
        for (const auto& call : host.journal())
            if (call.call == "show_banner") ++n;
        return n;
    };
    host.frames(59);
    EXPECT_EQ(banners(), 0);
    host.frames(1);
    ASSERT_EQ(banners(), 1) << "banner 1.0 s after the main screen started";
    const engine::PlatformCall& banner = host.journal().back();
    EXPECT_EQ(banner.call, "show_banner");
    EXPECT_EQ(banner.args, std::vector<std::string>{"1"});
    EXPECT_NEAR(banner.time, 2.0, 1e-3);
    // The same pointer shows that the banner did not come with a rebuilt main screen.
    EXPECT_EQ(host.screenAs<Main_screen>(), main);
}

TEST(BootStartup, TouchesAndBackKeyDoNothingDuringTheSplash) {
    qa::TestHost host(optionsFor(""));
    host.boot();
    host.frames(10);
    host.tap(384, 512);
    host.back();
    host.frames(10);
    EXPECT_NE(host.screenAs<SplashScene>(), nullptr);
    EXPECT_TRUE(host.sounds().empty());
    // Some of the splash second has already passed, so one more second is sure to reach its end.
    host.advance(1.0);
    EXPECT_NE(host.screenAs<Main_screen>(), nullptr);
}

TEST(BootStartup, BackgroundStopsTheFrameLoopAndForegroundRestartsIt) {
    qa::TestHost host(optionsFor(""));
    host.boot();
    host.background();
    EXPECT_FALSE(engine::Director::getInstance().isAnimating());
    // Twice the splash's length, so a scene still receiving time would have moved on to the main
    // screen.
    host.advance(2.0);
    EXPECT_NE(host.screenAs<SplashScene>(), nullptr) << "no time passes for the scene in the background";
    host.foreground();
    EXPECT_TRUE(engine::Director::getInstance().isAnimating());
    host.advance(1.0);
    EXPECT_NE(host.screenAs<Main_screen>(), nullptr);
}

}  // namespace
