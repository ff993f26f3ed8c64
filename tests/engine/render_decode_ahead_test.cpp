// The decoding threads run a bounded amount ahead of the uploads: a screen's pictures never all
// sit decoded beside their textures at a switch, a picture needed before its turn is decoded at
// once instead of waited for, and pictures dropped before their turn are never decoded.
#include <memory>
#include <string>
#include <vector>

#include "engine/Sprite.h"
#include "render_fixture.h"

using namespace engine;
using namespace render_test;

namespace {

constexpr int kSide = 512;  // a MiB of pixels each
constexpr int64_t kPictureBytes = int64_t(kSide) * kSide * 4;
constexpr int kPictures = 10;

class DecodeAheadTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        std::string table = "# name<TAB>full_width full_height left top width height\n";
        for (int i = 0; i < kPictures; ++i) {
            solidPNG(name(i), kSide, kSide, colour(i));
            table += name(i) + "\t512 512 0 0 512 512\n";
        }
        writeFile(TextureCache::kPictureTable, table);
    }
    static std::string name(int i) { return "picture" + std::to_string(i) + ".png"; }
    static Color4B colour(int i) { return {uint8_t(20 * i), uint8_t(250 - 20 * i), 90, 255}; }
    std::vector<std::shared_ptr<Texture2D>> askForAll() {
        std::vector<std::shared_ptr<Texture2D>> pictures;
        for (int i = 0; i < kPictures; ++i) pictures.push_back(TextureCache::getInstance().addImage(name(i)));
        return pictures;
    }
    // The frame with `picture` drawn over all of it.
    Color4B drawn(const std::shared_ptr<Texture2D>& picture) {
        auto root = Node::create();
        Sprite* sprite = root->addChild(Sprite::createWithTexture(picture));
        sprite->setPosition(384, 512);
        sprite->setScale(2.0f);
        return designPixel(drawFrame(*root), 384, 512);
    }
};

TEST_F(DecodeAheadTest, DecodingRunsNoFurtherAheadOfTheUploadsThanItsBudget) {
    static_assert(TextureCache::kDecodeAheadBytes % kPictureBytes == 0);
    constexpr int kAhead = int(TextureCache::kDecodeAheadBytes / kPictureBytes);
    static_assert(kAhead > 1 && kAhead < kPictures - 1);
    std::vector<std::shared_ptr<Texture2D>> pictures = askForAll();
    const uint64_t before = TextureCache::backgroundDecodes();
    TextureCache::startDecoding();
    TextureCache::waitForDecoding();
    EXPECT_EQ(TextureCache::backgroundDecodes() - before, uint64_t(kAhead));
    EXPECT_EQ(TextureCache::decodedAheadBytes(), TextureCache::kDecodeAheadBytes);

    // The last one, needed first: decoded here rather than waited for behind the others.
    EXPECT_TRUE(near(drawn(pictures.back()), colour(kPictures - 1))) << str(drawn(pictures.back()));
    TextureCache::waitForDecoding();
    EXPECT_EQ(TextureCache::decodedAheadBytes(), TextureCache::kDecodeAheadBytes);

    // Each upload makes room for one more, until all are uploaded and nothing is held decoded.
    for (int i = 0; i + 1 < kPictures; ++i) {
        const Color4B shown = drawn(pictures[size_t(i)]);
        EXPECT_TRUE(near(shown, colour(i))) << "picture " << i << ": " << str(shown);
        TextureCache::waitForDecoding();
        EXPECT_LE(TextureCache::decodedAheadBytes(), TextureCache::kDecodeAheadBytes) << "after picture " << i;
    }
    EXPECT_EQ(TextureCache::decodedAheadBytes(), 0);
    EXPECT_EQ(TextureCache::backgroundDecodes() - before, uint64_t(kPictures));
}

// A scene left before its pictures had their turn: those decoded go with it and give their
// room back, the rest are never decoded.
TEST_F(DecodeAheadTest, PicturesDroppedBeforeTheirTurnAreNeverDecoded) {
    constexpr int kAhead = int(TextureCache::kDecodeAheadBytes / kPictureBytes);
    std::vector<std::shared_ptr<Texture2D>> pictures = askForAll();
    const uint64_t before = TextureCache::backgroundDecodes();
    TextureCache::startDecoding();
    TextureCache::waitForDecoding();
    pictures.clear();
    TextureCache::getInstance().removeAllTextures();
    TextureCache::waitForDecoding();
    EXPECT_EQ(TextureCache::decodedAheadBytes(), 0);
    EXPECT_EQ(TextureCache::backgroundDecodes() - before, uint64_t(kAhead));

    // The next screen's pictures decode as before.
    std::shared_ptr<Texture2D> next = TextureCache::getInstance().addImage(name(3));
    EXPECT_TRUE(near(drawn(next), colour(3))) << str(drawn(next));
}

// The coming screen's pictures upload a few a frame: a big one first and alone, and in a frame
// that drew much already only once it has waited a few frames for a lighter one.
TEST_F(DecodeAheadTest, ABigPreloadedPictureUploadsAloneAndWaitsOutHeavyFrames) {
    solidPNG("small.png", 16, 16, {1, 2, 3, 255});
    writeFile(TextureCache::kPictureTable,
              "picture0.png\t512 512 0 0 512 512\nsmall.png\t16 16 0 0 16 16\npicture1.png\t512 512 0 0 512 512\n");
    TextureCache& cache = TextureCache::getInstance();
    cache.removeAllTextures();
    cache.preload({name(0), "small.png", name(1)});
    TextureCache::startDecoding();
    constexpr double kNoTimeLimit = 1e9;
    auto upload = [&](bool lightFrame) { return cache.uploadPreloaded(renderer(), kNoTimeLimit, true, lightFrame); };
    EXPECT_EQ(upload(true), 1u);  // the first big one, alone
    EXPECT_NE(cache.addImage(name(0))->currentGpuTexture(), nullptr);
    EXPECT_EQ(upload(false), 1u);  // the small one; the big one waits
    EXPECT_NE(cache.addImage("small.png")->currentGpuTexture(), nullptr);
    int heavyFrames = 1;
    while (cache.addImage(name(1))->currentGpuTexture() == nullptr) {
        ASSERT_LT(heavyFrames, 20) << "a big picture waited for good";
        EXPECT_EQ(upload(false), heavyFrames == 8 ? 1u : 0u) << "heavy frame " << heavyFrames + 1;
        ++heavyFrames;
    }
    EXPECT_EQ(heavyFrames, 9);
    EXPECT_EQ(upload(true), 0u);  // nothing left
}

}  // namespace
