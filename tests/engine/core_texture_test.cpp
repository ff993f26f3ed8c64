// PNG textures, the texture cache's lifetime rule, sprites and sprite-sheet frames.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Checks how images become textures, sprites and sprite-sheet frames, using small PNG and plist
// files written by each test. The resource directory is pointed at a temporary one, so plain file
// names resolve there, and both caches are emptied before and after because they are shared by the
// whole process. Sprites ask the texture cache for their picture, and sheet frames hold a texture
// plus a rectangle in it. Load failures are judged by a null or empty result together with the
// number of log lines.
class CoreTexture : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("orvandel-tex-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Saved so that TearDown can put it back; tests that run later in this process rely on the
        // same setting.
        previousResources = Files::getInstance().getResourceDirectory();
        Files::getInstance().setResourceDirectory(dir.string());
        TextureCache::getInstance().removeAllTextures();
        SpriteFrameCache::getInstance().removeAll();
        setLogSink([this](const std::string& l) { logLines.push_back(l); });
    }
    void TearDown() override {
        // The sink captures this fixture and must not be called once the fixture is gone.
        setLogSink(nullptr);
        TextureCache::getInstance().removeAllTextures();
        SpriteFrameCache::getInstance().removeAll();
        Files::getInstance().setResourceDirectory(previousResources);
        fs::remove_all(dir);
    }
    // A w × h PNG whose pixels are all (r, g, b, a), straight alpha.
    void writePNG(const std::string& name, int w, int h, SDL_Color c) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        // A failed ASSERT leaves only this helper, not the calling test, which then goes on
        // without the picture.
        ASSERT_NE(s, nullptr);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
        ASSERT_EQ(IMG_SavePNG(s, (dir / name).c_str()), 0);
        SDL_FreeSurface(s);
    }
    fs::path dir;
    std::string previousResources;
    std::vector<std::string> logLines;
};

TEST_F(CoreTexture, SpriteTakesTheImageSize) {
    writePNG("box.png", 37, 21, {255, 0, 0, 255});
    auto sprite = Sprite::create("box.png");
    EXPECT_EQ(sprite->getContentSize(), Size(37, 21));
    EXPECT_EQ(sprite->getTextureRect(), Rect(0, 0, 37, 21));
    EXPECT_EQ(sprite->getImageName(), "box.png");
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
    ASSERT_NE(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getTexture()->getPixelsWide(), 37);

    writePNG("tall.png", 5, 50, {0, 0, 255, 255});
    // A new image resets both size and shown area: the sprite goes from 37 by 21 to 5 by 50.
    sprite->setTexture("tall.png");
    EXPECT_EQ(sprite->getContentSize(), Size(5, 50));
    // The size follows the width and height of the rectangle, 3 by 4; its origin (1, 2) only
    // selects the part of the image.
    sprite->setTextureRect(Rect(1, 2, 3, 4));
    EXPECT_EQ(sprite->getContentSize(), Size(3, 4));
    EXPECT_TRUE(logLines.empty());
}

TEST_F(CoreTexture, MissingOrUnreadableImageGivesAnEmptySpriteAndOneLogLine) {
    std::ofstream(dir / "broken.png") << "not a png";
    // One name has no file at all, the other has a file that cannot be decoded. Both must end the
    // same way.
    for (const char* name : {"nowhere.png", "broken.png"}) {
        SCOPED_TRACE(name);
        logLines.clear();
        auto sprite = Sprite::create(name);
        // create still returns a sprite, so callers can use the result without a null check.
        EXPECT_EQ(sprite->getContentSize(), Size(0, 0));
        EXPECT_EQ(sprite->getTexture(), nullptr);
        ASSERT_EQ(logLines.size(), 1u);
        EXPECT_NE(logLines[0].find(name), std::string::npos);
    }
}

TEST_F(CoreTexture, AMissingImageIsTriedAndLoggedOnceUntilTheCacheIsDropped) {
    // A frame animation over a missing picture asks for it again and again.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(TextureCache::getInstance().addImage("later.png"), nullptr);
    EXPECT_EQ(logLines.size(), 1u);
    writePNG("later.png", 3, 2, {0, 0, 0, 255});
    // The file exists by now, but the cache remembers the failure and does not look again.
    EXPECT_EQ(TextureCache::getInstance().addImage("later.png"), nullptr);
    // Dropping the cache forgets failures as well as textures, so the next request reads the disk.
    TextureCache::getInstance().removeAllTextures();
    auto t = TextureCache::getInstance().addImage("later.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPixelsWide(), 3);
    EXPECT_EQ(logLines.size(), 1u);
}

TEST_F(CoreTexture, DroppingTheCacheKeepsTexturesInUseAlive) {
    writePNG("keep.png", 4, 4, {1, 2, 3, 255});
    writePNG("drop.png", 4, 4, {1, 2, 3, 255});
    auto sprite = Sprite::create("keep.png");
    // Weak pointers watch without owning. A shared pointer here would count as a use and change
    // what the cache may drop.
    std::weak_ptr<Texture2D> kept = sprite->getTexture();
    // The returned shared pointer is gone at the end of this statement, which leaves the cache as
    // the only owner of drop.png.
    std::weak_ptr<Texture2D> dropped = TextureCache::getInstance().addImage("drop.png");
    EXPECT_EQ(TextureCache::getInstance().addImage("keep.png"), sprite->getTexture());  // cached: the same one

    TextureCache::getInstance().removeUnusedTextures();
    EXPECT_TRUE(dropped.expired());
    EXPECT_FALSE(kept.expired());
    TextureCache::getInstance().removeAllTextures();
    ASSERT_FALSE(kept.expired());
    EXPECT_EQ(sprite->getTexture()->getPixelsWide(), 4);
    // The emptied cache no longer knows the texture the sprite holds, so the same file now exists
    // as two separate textures.
    EXPECT_NE(TextureCache::getInstance().addImage("keep.png"), sprite->getTexture());  // loaded afresh
    // The sprite was the last owner. Expiry here proves that the cache really let go of the old
    // texture.
    sprite.reset();
    EXPECT_TRUE(kept.expired());
}

TEST_F(CoreTexture, SpriteSheetFramesAndMalformedSheets) {
    writePNG("sheet.png", 64, 32, {0, 255, 0, 255});
    // The second rectangle has spaces after its commas, which the parser must accept. It spans 32
    // to 62 across and 4 to 32 down, inside the 64 by 32 sheet.
    std::ofstream(dir / "sheet.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>frames</key><dict>
    <key>left.png</key><dict><key>frame</key><string>{{0,0},{32,32}}</string></dict>
    <key>right.png</key><dict><key>frame</key><string>{{32, 4},{30, 28}}</string></dict>
  </dict>
  <key>metadata</key><dict><key>textureFileName</key><string>sheet.png</string></dict>
</dict></plist>)";
    SpriteFrameCache& frames = SpriteFrameCache::getInstance();
    frames.addSpriteFramesWithFile("sheet.plist");
    const SpriteFrame* right = frames.getSpriteFrameByName("right.png");
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->rect, Rect(32, 4, 30, 28));
    auto sprite = Sprite::createWithSpriteFrameName("right.png");
    EXPECT_EQ(sprite->getContentSize(), Size(30, 28));
    // The pointers are compared: both frames share one loaded sheet instead of each loading its
    // own.
    EXPECT_EQ(sprite->getTexture(), frames.getSpriteFrameByName("left.png")->texture);
    EXPECT_TRUE(logLines.empty());

    // Well-formed XML with half a rectangle. With the plain text and the absent file below, this
    // makes three kinds of failure, each worth one line.
    std::ofstream(dir / "bad.plist") << R"(<plist version="1.0"><dict><key>frames</key><dict>
    <key>odd.png</key><dict><key>frame</key><string>{{1,2},{oops}}</string></dict></dict></dict></plist>)";
    std::ofstream(dir / "junk.plist") << "<<< not a plist";
    for (const char* name : {"bad.plist", "junk.plist", "absent.plist"}) {
        SCOPED_TRACE(name);
        logLines.clear();
        frames.addSpriteFramesWithFile(name);
        EXPECT_EQ(logLines.size(), 1u);
    }
    // A frame with an unreadable rectangle is left out, not stored with an empty one.
    EXPECT_EQ(frames.getSpriteFrameByName("odd.png"), nullptr);
}

}  // namespace
