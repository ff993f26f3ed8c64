// The pictures each screen names for the wait before it: exactly those its first frame draws,
// whatever the look chosen, and uploaded before that frame, so that the switch uploads none.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/GameState.h"
#include "core/PersistedKeys.h"
#include "core/Settings.h"
#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/Texture.h"
#include "engine/render/Renderer.h"
#include "kit/LevelEnd.h"
#include "kit/Screen.h"
#include "platform/qa/SceneRegistry.h"
#include "platform/qa/TestHost.h"
#include "screens/Redirect.h"
#include "screens/menus/Level_screen.h"
#include "screens/menus/Main_screen.h"

namespace {

using PictureList = std::function<std::vector<std::string>()>;

qa::HostOptions drawnHost() {
    return qa::HostOptions{.dataDir = "", .resourceDir = ORVANDEL_TEST_RESOURCES, .renderer = true};
}

std::set<std::string> fullPaths(const std::vector<std::string>& names) {
    std::set<std::string> paths;
    for (const std::string& name : names) paths.insert(engine::Files::getInstance().fullPathForFilename(name));
    return paths;
}

struct ScreenCase {
    const char* scene;
    PictureList pictures;
    std::function<void(qa::TestHost&)> state;  // what the player chose before, or nothing
};

std::vector<ScreenCase> cases() {
    auto level = [](const char* name) {
        for (int k = 0; k < screens::LEVEL_COUNT; ++k)
            if (std::string(screens::levelClassName(k)) == name)
                return PictureList([k] { return screens::levelPictures(k); });
        return PictureList();
    };
    auto none = [](qa::TestHost&) {};
    auto withLinks = [](qa::TestHost&) {
        core::settings().privacyUrl = "https://example.test/privacy";
        core::settings().developerUrl = "https://example.test/dev";
    };
    std::vector<ScreenCase> all = {
        {"Main_screen", Main_screen::firstFramePictures, none},
        {"Level_screen", Level_screen::firstFramePictures, none},
        {"Level_screen", Level_screen::firstFramePictures,
         [](qa::TestHost& host) { host.store().setBoolForKey(core::keys::levelLockedKey(4), true); }},
        // With its addresses set, a screen shows its link buttons from the first frame.
        {"Main_screen", Main_screen::firstFramePictures, withLinks},
        {"Level_screen", Level_screen::firstFramePictures, withLinks},
        {"Makeup", level("Makeup"),
         [](qa::TestHost&) {
             Hair_var = 4;
             Beard_var = 7;
             Glass_var = 3;
         }},
        {"Dressup", level("Dressup"),
         [](qa::TestHost&) {
             Dress_var = 6;
             Shooes_var = 2;
             isGogglesApplied = true;
         }},
        {"PhotoView", level("PhotoView"),
         [](qa::TestHost&) {
             BgNo = 3;
             Dress_var = 5;
             Hair_var = 9;
             Glass_var = 2;
             Sticker_var = 4;
             isGogglesApplied = true;
             isStickerApplied = true;
         }},
    };
    for (int k = 0; k < screens::LEVEL_COUNT; ++k)
        all.push_back({screens::levelClassName(k), level(screens::levelClassName(k)), none});
    return all;
}

TEST(ScreenPictures, EachScreenNamesExactlyWhatItsFirstFrameDraws) {
    for (const ScreenCase& c : cases()) {
        SCOPED_TRACE(c.scene);
        qa::TestHost host(drawnHost());
        host.boot();
        host.advance(1.5);
        c.state(host);
        const std::set<std::string> named = fullPaths(c.pictures());
        std::vector<std::string> drawn;
        {
            engine::TextureCache::Recording recording;
            host.runScene(qa::findScene(c.scene)());
            drawn = recording.paths();
        }
        ASSERT_EQ(host.sceneName(), c.scene);
        EXPECT_EQ(named, std::set<std::string>(drawn.begin(), drawn.end()));
    }
}

// The bot's way in: the title's play button, the map's level button. Each wait uploads the next
// screen's pictures, so the frame that shows it uploads nothing, and it is drawn whole.
TEST(ScreenPictures, TheSwitchAfterEachWaitUploadsNothing) {
    qa::TestHost host(drawnHost());
    host.boot();
    engine::Renderer* renderer = engine::Director::getInstance().getRenderer();
    ASSERT_NE(renderer, nullptr);
    // Steps frame by frame until the running scene is `scene`; the uploads of that first frame.
    auto uploadsOfSwitchInto = [&](const std::string& scene) -> int {
        for (int frame = 0; frame < 600; ++frame) {
            const uint64_t before = renderer->pictureUploads();
            host.frames(1);
            if (host.sceneName() == scene) return int(renderer->pictureUploads() - before);
        }
        ADD_FAILURE() << "never reached " << scene;
        return -1;
    };
    EXPECT_EQ(uploadsOfSwitchInto("Main_screen"), 0);
    host.advance(2.0);  // the play button slides in
    host.tap(600, 587);
    EXPECT_EQ(uploadsOfSwitchInto("Level_screen"), 0);
    host.advance(4.5);  // the loading card
    auto* map = host.screenAs<Level_screen>();
    ASSERT_NE(map, nullptr);
    const engine::Rect button = map->levelButtons[3]->getBoundingBox();
    const engine::Vec2 at = map->convertToWorldSpace({button.getMidX(), button.getMidY()});
    // The map's pictures are gone by the frame that shows the level: the two screens' are in
    // memory together only while the wait shows the map.
    const std::weak_ptr<engine::Texture2D> mapBackdrop = map->mapBackground->getTexture();
    host.tap(at.x, at.y);
    EXPECT_EQ(uploadsOfSwitchInto(screens::levelClassName(3)), 0);
    EXPECT_TRUE(mapBackdrop.expired());
}

// A level's end: the wait before the map uploads only its loading card, so the level's pictures
// and the map's are never in memory together; the map's upload under the card, after the
// switch, and the frame that lifts the card uploads nothing.
TEST(ScreenPictures, TheMapUploadsUnderItsCardOnceTheLevelIsGone) {
    qa::TestHost host(drawnHost());
    host.boot();
    host.runScene(screens::levelFactory(2)());
    engine::Renderer* renderer = engine::Director::getInstance().getRenderer();
    ASSERT_NE(renderer, nullptr);
    auto* level = host.screenAs<kit::Screen>();
    ASSERT_NE(level, nullptr);
    const std::set<std::string> mapPieces = fullPaths(Level_screen::mapPictures());
    // Map pieces whose pixels are in memory, decoded or uploaded.
    auto mapPiecesHeld = [&] {
        int held = 0;
        for (const engine::TextureCache::Held& h : engine::TextureCache::getInstance().contents())
            if (mapPieces.count(h.path) && (h.decoded || h.uploaded)) ++held;
        return held;
    };

    kit::leaveForMap(level, nullptr, 1.0f);
    for (int frame = 0; frame < 120 && host.sceneName() != "Level_screen"; ++frame) {
        const uint64_t before = renderer->pictureUploads();
        host.frames(1);
        if (host.sceneName() == "Level_screen") {
            EXPECT_EQ(renderer->pictureUploads() - before, 0u) << "the switch into the map";
        } else {
            engine::TextureCache::waitForDecoding();
            ASSERT_EQ(mapPiecesHeld(), 0) << "frame " << frame << " of the level's wait";
        }
    }
    auto* map = host.screenAs<Level_screen>();
    ASSERT_NE(map, nullptr);
    // The frame that lifts the card and the two that may finish drawing what it showed.
    uint64_t liftUploads = 0;
    int liftFrames = 0;
    for (int frame = 0; frame < 600 && liftFrames < 3; ++frame) {
        const uint64_t before = renderer->pictureUploads();
        host.frames(1);
        if (map->loadingLayer->getScale() != 0) continue;
        liftUploads += renderer->pictureUploads() - before;
        ++liftFrames;
    }
    ASSERT_EQ(liftFrames, 3) << "the card never lifted";
    EXPECT_EQ(liftUploads, 0u);
    EXPECT_EQ(mapPiecesHeld(), int(mapPieces.size()));
}

// A switch to a screen other than the one preloaded for (the back key during the wait) finds
// nothing of its own uploaded: the old pictures go at once, before its own are uploaded.
TEST(ScreenPictures, ASwitchElsewhereDuringTheWaitDropsTheOldPicturesAtOnce) {
    qa::TestHost host(drawnHost());
    host.boot();
    host.advance(2.0);
    auto* title = host.screenAs<Main_screen>();
    ASSERT_NE(title, nullptr);
    const std::weak_ptr<engine::Texture2D> titleFace = title->faceSprite->getTexture();
    engine::TextureCache::getInstance().preload(Level_screen::loadingCardPictures());
    host.advance(0.5);
    host.runScene(screens::levelFactory(0)());
    ASSERT_EQ(host.sceneName(), screens::levelClassName(0));
    EXPECT_TRUE(titleFace.expired());
}

}  // namespace

// A QA jump stands for the game's own way to a screen: every picture of the screen, its labels'
// text too, is uploaded before the switch, so that the first frame measures only its drawing.
TEST(ScreenPictures, AJumpToAnyScreenUploadsNothingInItsFirstFrame) {
    for (const std::string& scene : qa::sceneNames()) {
        SCOPED_TRACE(scene);
        qa::TestHost host(drawnHost());
        host.boot();
        host.frames(1);  // the splash's own pictures
        engine::Renderer* renderer = engine::Director::getInstance().getRenderer();
        ASSERT_NE(renderer, nullptr);
        const engine::Scene* old = engine::Director::getInstance().getRunningScene();
        ASSERT_TRUE(host.queueScene(scene));
        const uint64_t before = renderer->pictureUploads();
        host.frames(1);
        ASSERT_NE(engine::Director::getInstance().getRunningScene(), old);
        EXPECT_EQ(renderer->pictureUploads() - before, 0u);
    }
}
