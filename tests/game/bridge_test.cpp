// The ads bridge: requests journaled by name, the callbacks into the game with their effects,
// and the desktop gallery copy.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>

#include "app/BridgeCallbacks.h"
#include "core/Settings.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Store.h"
#include "game/ScopedEnv.h"
#include "kit/Helpers.h"
#include "platform/bridge/DesktopBridge.h"
#include "platform/qa/TestHost.h"

namespace {

namespace fs = std::filesystem;

// Drives the ads bridge in both directions on a host without a renderer. Requests go out through
// core::bridge() and are read back from the host's journal; callbacks come in by name through
// host.callback, or directly through app::scaleUpView, and are judged by the scene's scale, the
// stored keys, the journal and the music. The host is not booted, so tests that need a scene or a
// stored value set it up first. DesktopGalleryTest swaps in the desktop bridge and puts a
// recording one back afterwards, because the bridge is shared by the whole process.
class BridgeTest : public ::testing::Test {
protected:
    BridgeTest() : host(qa::HostOptions{.dataDir = "", .resourceDir = ORVANDEL_TEST_RESOURCES, .renderer = false}) {}

    engine::Scene* runTopAnchoredScene() {
        auto scene = engine::Scene::create();
        scene->addChild(engine::Layer::create());
        scene->setAnchorPoint({0.5f, 1.0f});
        // Taken before the move, which hands the scene over and leaves the local pointer unusable;
        // the raw pointer is good for as long as the scene is kept running.
        engine::Scene* raw = scene.get();
        host.runScene(std::move(scene));
        return raw;
    }
    // The store as a new process would read it: only flushed writes survive.
    engine::Store& reopenedStore() {
        // Closing before opening drops what was only in memory, so a test that reads through here
        // also proves that the code under test flushed.
        auto& store = engine::Store::getInstance();
        store.close();
        store.open(host.dataDir());
        return store;
    }

    qa::TestHost host;
};

TEST_F(BridgeTest, RequestsAreJournaledByNameWithTheirArguments) {
    auto& bridge = core::bridge();
    bridge.setScreenName("Zantoria:AppStart");
    bridge.showBanner(1);
    bridge.hideBanner(0);
    bridge.showBoxAd();
    bridge.hideBoxAd();
    bridge.showInterstitial();
    bridge.showPreloadedInterstitial();
    bridge.showChartboostInterstitial();
    bridge.showRewardedVideo(7);
    bridge.saveToGallery("/data/screenshot.png");

    using Args = std::vector<std::string>;
    // Compared by position, so the rows must stay in the order of the calls above. Integer
    // arguments are journaled as decimal text.
    const std::pair<std::string, Args> expected[] = {
        {"screen_name", {"Zantoria:AppStart"}},
        {"show_banner", {"1"}},
        {"hide_banner", {"0"}},
        {"show_box_ad", {}},
        {"hide_box_ad", {}},
        {"show_interstitial", {}},
        {"show_preloaded_interstitial", {}},
        {"show_chartboost_interstitial", {}},
        {"show_rewarded_video", {"7"}},
        {"save_to_gallery", {"/data/screenshot.png"}},
    };
    // Fatal on purpose: the loop below indexes the journal by the length of this table.
    ASSERT_EQ(host.journal().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(host.journal()[i].call, expected[i].first);
        EXPECT_EQ(host.journal()[i].args, expected[i].second) << expected[i].first;
    }
}

TEST_F(BridgeTest, ScaleUpSqueezesTheRunningSceneStoresTheRatioAndTheNextSceneTakesIt) {
    engine::Scene* scene = runTopAnchoredScene();
    ASSERT_TRUE(host.callback("scale_up_view", "0.9"));
    host.advance(0.25);
    EXPECT_NEAR(scene->getScaleY(), 0.95f, 1e-3) << "halfway through 0.5 s";
    host.advance(0.25);
    EXPECT_FLOAT_EQ(scene->getScaleY(), 0.9f);
    EXPECT_FLOAT_EQ(scene->getScaleX(), 1.0f);
    EXPECT_NEAR(scene->convertToWorldSpace({384, 1024}).y, 1024, 0.01) << "pivots on the top-centre anchor";
    EXPECT_FLOAT_EQ(reopenedStore().getFloatForKey("adScaleRatio"), 0.9f) << "stored and flushed";

    auto next = engine::Scene::create();
    next->setAnchorPoint({0.5f, 1.0f});
    engine::Scene* nextRaw = next.get();
    // Nothing here scales the new scene by hand, so the 0.9 it shows has to come from the ratio
    // left by the callback.
    kit::replace(std::move(next));
    host.frames(1);
    ASSERT_EQ(engine::Director::getInstance().getRunningScene(), nextRaw);
    EXPECT_FLOAT_EQ(nextRaw->getScaleY(), 0.9f);
    // With the top edge fixed, the bottom edge rises to 1024 - 1024 * 0.9 = 102.4, which leaves a
    // free strip at the foot of the screen.
    EXPECT_NEAR(nextRaw->convertToWorldSpace({384, 0}).y, 1024 * 0.1f, 0.01) << "drawn at 0.9 of its height";
}

TEST_F(BridgeTest, ScaleUpStopsWhateverTheSceneWasDoing) {
    engine::Scene* scene = runTopAnchoredScene();
    // 0.5 is still accepted, while 0.49 is refused in the test further down.
    app::scaleUpView(0.5f);
    // At an even pace the scale is now 1 - 0.5 * (0.2 / 0.5) = 0.8, so the second call has to grow
    // the scene to 0.9 from a half-finished squeeze.
    host.advance(0.2);
    app::scaleUpView(0.9f);  // the first squeeze is dropped midway
    host.advance(0.5);
    EXPECT_FLOAT_EQ(scene->getScaleY(), 0.9f);
    EXPECT_EQ(scene->getNumberOfRunningActions(), 0);
}

TEST_F(BridgeTest, ScaleDownRestoresTheSceneButKeepsTheStoredRatio) {
    engine::Scene* scene = runTopAnchoredScene();
    app::scaleUpView(0.9f);
    host.advance(0.5);
    ASSERT_TRUE(host.callback("scale_down_view"));
    host.advance(0.5);
    EXPECT_FLOAT_EQ(scene->getScaleY(), 1.0f);
    // Scene and store part here: the scene is back at full height while the key still holds the
    // last banner's ratio.
    EXPECT_FLOAT_EQ(host.store().getFloatForKey("adScaleRatio"), 0.9f);
}

TEST_F(BridgeTest, ScaleUpWithARatioNoBannerGivesIsRefusedAndStoresNothing) {
    engine::Scene* scene = runTopAnchoredScene();
    // Without a boot nothing has seeded the key, so a known value is written first for the last
    // check to compare with.
    host.store().setFloatForKey("adScaleRatio", 1.0f);
    // 1e-30 would shrink the game to nothing until the next boot; 0.49 and 2.01 lie just outside.
    for (float ratio : {0.0f, -2.0f, 1e-30f, 0.49f, 2.01f, std::numeric_limits<float>::infinity()})
        app::scaleUpView(ratio);
    // A full squeeze takes 0.5 s, so one started by a refused ratio would have shown by now.
    host.advance(0.5);
    EXPECT_FLOAT_EQ(scene->getScaleY(), 1.0f);
    EXPECT_FLOAT_EQ(host.store().getFloatForKey("adScaleRatio"), 1.0f);
}

TEST_F(BridgeTest, AdmobRewardGrantsOneHintOnlyWhenOneWasRequested) {
    struct Case {
        bool requested;
        int hintsBefore;
        int hintsAfter;
    };
    for (const Case& c : {Case{true, 2, 3}, Case{false, 2, 2}}) {
        SCOPED_TRACE(c.requested);
        host.store().setBoolForKey("isRequestedHint", c.requested);
        host.store().setIntegerForKey("totalHint", c.hintsBefore);
        // Flushed before the callback, so the reopened store holds this row's starting values even
        // if the callback writes nothing.
        host.store().flush();
        ASSERT_TRUE(host.callback("admob_reward"));
        engine::Store& store = reopenedStore();
        // The reward uses up the request: the first row goes from 2 hints to 3 and clears the
        // flag, so one request pays for one hint.
        EXPECT_FALSE(store.getBoolForKey("isRequestedHint"));
        EXPECT_EQ(store.getIntegerForKey("totalHint"), c.hintsAfter);
    }
}

TEST_F(BridgeTest, CallbacksThatForwardToTheBridgeOrTheEngine) {
    struct Case {
        const char* name;
        const char* arg;
        std::optional<std::string> request;  // what reaches the outside world, if anything
        std::vector<std::string> args;
    };
    // A row with nullopt must be accepted and yet leave the journal as it was; message boxes are
    // journaled like any other request.
    const Case cases[] = {
        {"admob_interstitial_preloaded", "", "show_preloaded_interstitial", {}},
        {"admob_show_unity_video", "", "show_rewarded_video", {"0"}},
        {"adcolony_video_viewed", "false", "show_interstitial", {}},
        {"adcolony_video_viewed", "true", std::nullopt, {}},
        {"chartboost_interstitial_preloaded", "", "show_chartboost_interstitial", {}},
        {"unity_reward_failed", "", "message_box", {"Video not available, Please try after some time", "Alert"}},
        {"unity_banner_test", "", "message_box", {"banner ad not load", "Alert"}},
        {"unity_reward_granted", "", std::nullopt, {}},
        {"vungle_video_viewed", "", std::nullopt, {}},
        {"chartboost_video_viewed", "", std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.arg);
        // All rows share one host and its journal keeps growing, so each row is measured against
        // the length before it.
        const size_t before = host.journal().size();
        const auto storeBefore = host.store().entries();
        ASSERT_TRUE(host.callback(c.name, c.arg));
        if (c.request) {
            ASSERT_EQ(host.journal().size(), before + 1);
            EXPECT_EQ(host.journal().back().call, *c.request);
            EXPECT_EQ(host.journal().back().args, c.args);
        } else {
            EXPECT_EQ(host.journal().size(), before);
        }
        // Comparing every entry shows that none of these callbacks writes to the store,
        // unity_reward_granted included: it adds no hint.
        EXPECT_EQ(host.store().entries(), storeBefore);
    }
}

TEST_F(BridgeTest, VideoFinishedPlaysTheNewMusicLooped) {
    ASSERT_TRUE(host.callback("video_finished"));
    auto& audio = engine::Audio::getInstance();
    EXPECT_EQ(audio.getBackgroundMusicFile(), "bg_new.mp3");
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
}

TEST_F(BridgeTest, UnknownNamesAndBadArgumentsAreRejectedWithoutEffect) {
    engine::Scene* scene = runTopAnchoredScene();
    // Covers an unknown name, a missing argument, text that is no number, a number with text after
    // it, and numbers outside the range. "nan" needs its own row because every ordering comparison
    // with it is false, so a check that only looks for too small or too large lets it through. The
    // reward row shows that a callback without a parameter refuses one.
    const std::pair<const char*, const char*> bad[] = {
        {"no_such_callback", ""},      {"scale_up_view", ""},
        {"scale_up_view", "abc"},      {"scale_up_view", "0.9x"},
        {"scale_up_view", "0"},        {"scale_up_view", "nan"},
        {"adcolony_video_viewed", ""}, {"adcolony_video_viewed", "maybe"},
        {"admob_reward", "1"},         {"scale_up_view", "1e-30"},
    };
    const size_t calls = host.journal().size();
    for (const auto& [name, arg] : bad) EXPECT_FALSE(host.callback(name, arg)) << name << " '" << arg << "'";
    host.advance(0.5);
    EXPECT_EQ(host.journal().size(), calls);
    EXPECT_FLOAT_EQ(scene->getScaleY(), 1.0f);
}

// Runs the real desktop copy, with the photo in the host's data directory and the results in a
// separate folder that is removed after each test.
class DesktopGalleryTest : public BridgeTest {
protected:
    DesktopGalleryTest() {
        core::setBridge(std::make_unique<platform::DesktopBridge>());
        photo = host.dataDir() + "/screenshot.png";
        // The temporary stream closes at the end of this statement, so the photo is complete on
        // disk before a test saves it.
        std::ofstream(photo, std::ios::binary) << "not really a png";
    }
    // This body runs before the members and the base class are destroyed, so the bridge is swapped
    // back while the host and the config override still exist.
    ~DesktopGalleryTest() override {
        core::setBridge(std::make_unique<core::RecordingBridge>());
        std::error_code ec;
        fs::remove_all(pictures, ec);
    }
    static std::vector<fs::path> filesIn(const fs::path& dir) {
        std::vector<fs::path> files;
        std::error_code ec;
        // With the error_code overload a missing folder gives an empty list instead of an
        // exception, which the missing-photo test relies on.
        for (const auto& entry : fs::directory_iterator(dir, ec)) files.push_back(entry.path());
        return files;
    }
    static std::string contents(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string photo;
    // The process id keeps test processes running side by side out of each other's folders.
    fs::path pictures = fs::temp_directory_path() / ("orvandel-pictures-" + std::to_string(getpid()));
    // The desktop's record of its pictures folder, in the tester's own config folder, stays out.
    ScopedEnv config{"XDG_CONFIG_HOME", "/nonexistent/orvandel-test-config"};
};

TEST_F(DesktopGalleryTest, EverySaveCopiesThePhotoUnderANewName) {
    ScopedEnv xdg("XDG_PICTURES_DIR", pictures.c_str());
    core::bridge().saveToGallery(photo);
    core::bridge().saveToGallery(photo);
    core::bridge().saveToGallery(photo);
    const auto files = filesIn(pictures);
    // A name built from the time in seconds alone would repeat here, and later copies would
    // replace or fail against the first.
    ASSERT_EQ(files.size(), 3u) << "same second, still three files";
    for (const auto& file : files) {
        EXPECT_EQ(file.extension(), ".png");
        EXPECT_EQ(contents(file), "not really a png");
    }
    EXPECT_TRUE(fs::exists(photo)) << "the original stays";
    EXPECT_EQ(host.journal().back().call, "save_to_gallery");
}

TEST_F(DesktopGalleryTest, WithoutXdgPicturesItUsesPicturesInHome) {
    ScopedEnv xdg("XDG_PICTURES_DIR", nullptr);
    // Points home into the test's own folder, so nothing lands in the tester's real one and the
    // fixture's clean-up removes the copy.
    ScopedEnv home("HOME", pictures.c_str());
    core::bridge().saveToGallery(photo);
    EXPECT_EQ(filesIn(pictures / "Pictures").size(), 1u);
}

TEST_F(DesktopGalleryTest, ThePhotosSettingChoosesTheFolderOverTheDesktops) {
    ScopedEnv xdg("XDG_PICTURES_DIR", (pictures / "desktop").c_str());
    core::settings().photos = (pictures / "chosen").string();
    core::bridge().saveToGallery(photo);
    EXPECT_EQ(filesIn(pictures / "chosen").size(), 1u);
    // The folder that loses is not even created, so the choice is made before any directory is.
    EXPECT_FALSE(fs::exists(pictures / "desktop"));
}

TEST_F(DesktopGalleryTest, AMissingPhotoIsLoggedAndNothingIsWritten) {
    ScopedEnv xdg("XDG_PICTURES_DIR", pictures.c_str());
    core::bridge().saveToGallery(host.dataDir() + "/missing.png");
    EXPECT_TRUE(filesIn(pictures).empty());
    const auto lines = host.logLines();
    // Only the file name is looked for, so the wording of the log message is free to change.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("missing.png") != std::string::npos; }));
}

}  // namespace
