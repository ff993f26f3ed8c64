// Trimmed pictures: a picture whose transparent border the asset build cut away (recorded in
// the picture table) draws exactly what the whole picture drew, keeps its size, bounding box
// and hit test, and pictures no scene uses are dropped after a scene switch.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/Layer.h"
#include "engine/RenderTexture.h"
#include "engine/Sprite.h"
#include "render_fixture.h"

using namespace engine;
using namespace render_test;

namespace {

constexpr int kW = 120, kH = 90;
// What the picture shows: soft-edged, partly translucent shapes inside (31..85) × (17..66),
// transparent around them.
Color4B shape(int x, int y) {
    if (x < 31 || x > 85 || y < 17 || y > 66) return {0, 0, 0, 0};
    const float dx = float(x - 58) / 27.0f, dy = float(y - 41) / 25.0f;
    const float d = std::sqrt(dx * dx + dy * dy);
    if (d > 1.05f) return {0, 0, 0, 0};
    const uint8_t a = d > 0.9f ? uint8_t(255 * (1.05f - d) / 0.15f) : ((x / 6 + y / 5) % 3 ? 255 : 140);
    return {uint8_t(40 + x * 1.7), uint8_t(250 - y * 2), uint8_t((x * y) % 256), a};
}

// The kept part, as the asset build keeps it: the shown pixels plus one transparent pixel.
struct Kept {
    int x, y, w, h;
};

Kept keptRect() {
    int x0 = kW, y0 = kH, x1 = -1, y1 = -1;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (shape(x, y).a) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    x0 = std::max(0, x0 - 1), y0 = std::max(0, y0 - 1), x1 = std::min(kW - 1, x1 + 1), y1 = std::min(kH - 1, y1 + 1);
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

class TrimTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        kept = keptRect();
        writePNG("whole.png", kW, kH, shape);
        writePNG("trimmed.png", kept.w, kept.h, [this](int x, int y) { return shape(x + kept.x, y + kept.y); });
        detailedBackdrop();  // any pixel the cut border drew would show over it
        writeFile(TextureCache::kPictureTable,
                  "# name<TAB>full_width full_height left top width height\n"
                  "trimmed.png\t" +
                      std::to_string(kW) + " " + std::to_string(kH) + " " + std::to_string(kept.x) + " " +
                      std::to_string(kept.y) + " " + std::to_string(kept.w) + " " + std::to_string(kept.h) + "\n" +
                      "gone.png\t10 10 0 0 10 10\n" + "broken.png\t10 10 0 0 10 10\n");
    }
    Kept kept{};
};

struct Placement {
    const char* name;
    float x, y, scaleX, scaleY, rotation;
    bool flipX;
    BlendFunc blend;
    Vec2 anchor = {0.5f, 0.5f};
};

const BlendFunc kNormal{}, kAdd{BlendFactor::SrcAlpha, BlendFactor::One};
// The scratch-off stamp's: transparent pixels erase what they cover, so the cut border must
// still be drawn.
const BlendFunc kMask{BlendFactor::DstColor, BlendFactor::Zero};

const Placement kPlacements[] = {
    {"at whole pixels", 200, 300, 1, 1, 0, false, kNormal},
    {"between pixels", 200.37f, 300.71f, 1, 1, 0, false, kNormal},
    {"scaled up", 384, 512, 2.5f, 2.5f, 0, false, kNormal},
    {"scaled down", 100, 900, 0.6f, 0.45f, 0, false, kNormal},
    {"rotated 30", 400, 400, 1, 1, 30, false, kNormal},
    {"rotated 137, scaled, flipped", 500, 700, 1.7f, 1.3f, 137, true, kNormal},
    {"anchored at a corner, rotated", 300, 200, 1.2f, 1.2f, -75, false, kNormal, {0, 1}},
    {"additive", 250, 600, 1.4f, 1.4f, 12, false, kAdd},
    {"erasing mask", 384, 512, 1, 1, 0, false, kMask},
    {"erasing mask, rotated and scaled", 420, 480, 0.7f, 0.7f, 211, false, kMask},
};

std::unique_ptr<Node> sceneWith(const std::string& picture, const Placement& p, Sprite** placed) {
    auto root = Node::create();
    root->addChild(Sprite::create("backdrop.png"))->setPosition(384, 512);
    auto* s = root->addChild(Sprite::create(picture));
    s->setAnchorPoint(p.anchor);
    s->setPosition(p.x, p.y);
    s->setScale(p.scaleX, p.scaleY);
    s->setRotation(p.rotation);
    s->setFlippedX(p.flipX);
    s->setBlendFunc(p.blend);
    *placed = s;
    return root;
}

}  // namespace

TEST_F(TrimTest, ATrimmedPictureKeepsItsFullSizeAndHoldsOnlyTheKeptPart) {
    auto whole = TextureCache::getInstance().addImage("whole.png");
    auto trimmed = TextureCache::getInstance().addImage("trimmed.png");
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(trimmed, nullptr);
    EXPECT_FALSE(whole->isTrimmed());
    EXPECT_TRUE(trimmed->isTrimmed());
    EXPECT_EQ(trimmed->getContentSize(), Size(kW, kH));
    EXPECT_EQ(trimmed->getPixelsWide(), kW);
    EXPECT_EQ(trimmed->getStoredRect(), Rect(float(kept.x), float(kept.y), float(kept.w), float(kept.h)));
    EXPECT_LT(kept.w * kept.h * 2, kW * kH) << "the fixture should cut away most of the picture";
    auto sprite = Sprite::create("trimmed.png");
    EXPECT_EQ(sprite->getContentSize(), Size(kW, kH));
    EXPECT_EQ(sprite->getTextureRect(), Rect(0, 0, kW, kH));
    EXPECT_TRUE(logs_.empty());
}

// Frame against frame, every pixel, for each placement: the whole picture, then the trimmed one.
// Axis-aligned placements (also between pixels and scaled) match bit for bit.
TEST_F(TrimTest, DrawsExactlyWhatTheWholePictureDrew) {
    for (const Placement& p : kPlacements) {
        SCOPED_TRACE(p.name);
        Sprite* wholeSprite = nullptr;
        Sprite* trimmedSprite = nullptr;
        auto wholeScene = sceneWith("whole.png", p, &wholeSprite);
        auto trimmedScene = sceneWith("trimmed.png", p, &trimmedSprite);
        const auto expected = drawFrame(*wholeScene);
        const auto got = drawFrame(*trimmedScene);
        int differing = 0, maxDiff = 0;
        for (size_t i = 0; i < got.size(); ++i) {
            const int d = std::abs(int(got[i]) - int(expected[i]));
            differing += d != 0;
            maxDiff = std::max(maxDiff, d);
        }
        RecordProperty(std::string("differing_bytes ") + p.name, differing);
        if (p.rotation == 0) {
            EXPECT_EQ(differing, 0) << "bytes differ (largest difference " << maxDiff << ")";
        } else {
            // Rotated, the rasterizer interpolates texture coordinates from other corners and
            // another origin: inside the shape a filtered channel can round the other way.
            EXPECT_LE(maxDiff, 1);
            EXPECT_LT(differing, 100) << "of " << got.size() << " bytes";
        }
        // The placement really drew the shape over the backdrop.
        const auto backdropOnly = [&] {
            auto root = Node::create();
            root->addChild(Sprite::create("backdrop.png"))->setPosition(384, 512);
            return drawFrame(*root);
        }();
        EXPECT_NE(expected, backdropOnly);

        // Bounding box and hit test are the whole picture's.
        const Rect box = trimmedSprite->getBoundingBox();
        EXPECT_EQ(box, wholeSprite->getBoundingBox());
        for (Vec2 probe : {Vec2(box.getMinX() + 0.5f, box.getMinY() + 0.5f), Vec2(box.getMaxX() - 0.5f, box.getMidY()),
                           Vec2(box.getMaxX() + 0.5f, box.getMidY()), Vec2(box.getMidX(), box.getMaxY() + 0.5f)})
            EXPECT_EQ(box.containsPoint(probe), wholeSprite->getBoundingBox().containsPoint(probe));
    }
}

// The scratch-off case itself: a trimmed stamp drawn into a render texture with the erasing
// blend cuts the same hole as the whole picture.
TEST_F(TrimTest, ErasingIntoARenderTextureMatchesTheWholePicture) {
    std::vector<uint8_t> results[2];
    const char* pictures[2] = {"whole.png", "trimmed.png"};
    for (int i = 0; i < 2; ++i) {
        auto rt = RenderTexture::create(256, 256);
        ASSERT_NE(rt, nullptr);
        auto stamp = Sprite::create(pictures[i]);
        stamp->setBlendFunc(kMask);
        stamp->setPosition(128.4f, 120.2f);
        stamp->setRotation(23);
        stamp->setScale(0.7f);
        rt->beginWithClear(1, 1, 1, 1);
        rt->drawNode(*stamp);
        rt->end();
        results[i] = rt->readPixels();
    }
    ASSERT_EQ(results[0].size(), results[1].size());
    int differing = 0, maxDiff = 0;
    for (size_t i = 0; i < results[0].size(); ++i) {
        const int d = std::abs(int(results[0][i]) - int(results[1][i]));
        differing += d != 0;
        maxDiff = std::max(maxDiff, d);
    }
    RecordProperty("differing_bytes", differing);
    // Rotated: see DrawsExactlyWhatTheWholePictureDrew. The cut border erased like the whole one.
    EXPECT_LE(maxDiff, 1);
    EXPECT_LT(differing, 50);
    // The stamp erased everything it covered but its shape: far from the centre is transparent.
    EXPECT_EQ(pixelAt(results[1], 128, 30, 256).a, 255);  // outside the stamp's box: untouched
    EXPECT_EQ(pixelAt(results[1], 128 - 40, 256 - 120, 256).a, 0);
}

// Pictures the table lists are decoded in the background. A missing one draws as a plain
// placeholder of its recorded size (so a button made of it still shows and is still hit), with
// one log line; an unreadable one keeps its recorded size, logs once and draws nothing.
TEST_F(TrimTest, MissingAndUnreadableListedPictures) {
    writeFile("broken.png", "not a png");
    {
        auto scene = Node::create();
        auto* gone = scene->addChild(Sprite::create("gone.png"));
        gone->setPosition(600, 100);
        EXPECT_EQ(gone->getContentSize(), Size(10, 10));
        EXPECT_TRUE(gone->getBoundingBox().containsPoint({603, 97}));
        const auto px = drawFrame(*scene);
        EXPECT_GT(designPixel(px, 600, 100).a, 0) << "the placeholder draws";
        ASSERT_EQ(logs_.size(), 1u);
        EXPECT_NE(logs_[0].find("gone.png"), std::string::npos);
        EXPECT_NE(logs_[0].find("placeholder"), std::string::npos);
        // An unlisted missing picture still gives an empty sprite.
        EXPECT_EQ(Sprite::create("never-listed.png")->getContentSize(), Size(0, 0));
    }

    logs_.clear();
    auto root = Node::create();
    auto* broken = root->addChild(Sprite::create("broken.png"));
    broken->setPosition(100, 100);
    EXPECT_EQ(broken->getContentSize(), Size(10, 10));
    drawFrame(*root);
    drawFrame(*root);
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_NE(logs_[0].find("broken.png"), std::string::npos);
}

// After a scene switch the cache lets go of pictures only the old scene used; pictures the
// new scene shares stay the same texture.
TEST_F(TrimTest, ASceneSwitchDropsPicturesNoSceneUses) {
    solidPNG("old.png", 8, 8, {255, 0, 0, 255});
    solidPNG("shared.png", 8, 8, {0, 255, 0, 255});
    solidPNG("new.png", 8, 8, {0, 0, 255, 255});
    Director& director = Director::getInstance();
    auto first = Scene::create();
    first->addChild(Sprite::create("old.png"));
    first->addChild(Sprite::create("shared.png"));
    std::weak_ptr<Texture2D> oldTexture = TextureCache::getInstance().addImage("old.png");
    std::weak_ptr<Texture2D> sharedTexture = TextureCache::getInstance().addImage("shared.png");
    director.runWithScene(std::move(first));
    director.mainLoop(1.0f / 60);

    auto second = Scene::create();
    second->addChild(Sprite::create("shared.png"));
    second->addChild(Sprite::create("new.png"));
    director.replaceScene(std::move(second));
    director.mainLoop(1.0f / 60);
    EXPECT_TRUE(oldTexture.expired());
    ASSERT_FALSE(sharedTexture.expired());
    EXPECT_EQ(TextureCache::getInstance().addImage("shared.png"), sharedTexture.lock());
    // A picture asked for again after it was dropped loads afresh and draws.
    auto again = TextureCache::getInstance().addImage("old.png");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(renderer().textureOf(*again), nullptr);
    EXPECT_TRUE(logs_.empty());
}

// A render texture is drawn only where something was drawn into it since its last transparent
// clear: frame for frame the same as drawing all of it, in every placement.
TEST_F(TrimTest, ARenderTextureDrawsOnlyWhatWasDrawnIntoIt) {
    auto root = Node::create();
    root->addChild(Sprite::create("backdrop.png"))->setPosition(384, 512);
    RenderTexture* rt = root->addChild(RenderTexture::create(768, 1024));
    Texture2D* texture = rt->getSprite()->getTexture().get();
    EXPECT_EQ(texture->getDrawnRect().size, Size(0, 0));
    auto shapeSprite = Sprite::create("whole.png");
    shapeSprite->setPosition(300.5f, 640.25f);
    shapeSprite->setRotation(17);
    rt->drawNode(*shapeSprite);
    const Rect drawn = texture->getDrawnRect();
    EXPECT_GT(drawn.size.width, 0);
    EXPECT_LT(drawn.size.width * drawn.size.height * 20, 768.0f * 1024.0f) << "only the shape's part is drawn";

    for (const Placement& p : kPlacements) {
        if (!(p.blend == kNormal) && !(p.blend == kAdd)) continue;  // erasing blends draw all of it
        SCOPED_TRACE(p.name);
        rt->getSprite()->setBlendFunc(p.blend);
        rt->setPosition(p.x, p.y);
        rt->setScale(p.scaleX * 0.5f, p.scaleY * 0.5f);
        rt->setRotation(p.rotation);
        const auto part = drawFrame(*root);
        texture->setDrawnRect(Rect(0, 0, 768, 1024));
        const auto all = drawFrame(*root);
        texture->setDrawnRect(drawn);
        int differing = 0, maxDiff = 0;
        for (size_t i = 0; i < part.size(); ++i) {
            const int d = std::abs(int(part[i]) - int(all[i]));
            differing += d != 0;
            maxDiff = std::max(maxDiff, d);
        }
        if (p.rotation == 0) {
            EXPECT_EQ(differing, 0) << "bytes differ (largest difference " << maxDiff << ")";
        } else {
            // As for trimmed pictures, a filtered channel can round the other way; added on
            // top (SrcAlpha, One) that rounding counts twice.
            EXPECT_LE(maxDiff, p.blend == kAdd ? 2 : 1) << differing << " bytes differ";
            EXPECT_LT(differing, 100);
        }
    }

    rt->clear(0, 0, 0, 0);
    EXPECT_EQ(texture->getDrawnRect().size, Size(0, 0));
    rt->clear(0, 0, 1, 1);
    EXPECT_EQ(texture->getDrawnRect(), Rect(0, 0, 768, 1024));
}

// A picture nothing shows any more goes at the end of a frame's update, scene switch or not:
// a big one at once (the photo screen swaps full-screen backdrops, each of which would hold its
// memory), a small one once unused for a second, so that an animation's frames stay.
TEST_F(TrimTest, PicturesSwappedOutAreDroppedBigOnesAtOnceSmallOnesAfterASecond) {
    solidPNG("big1.png", 512, 512, {255, 0, 0, 255});
    solidPNG("big2.png", 512, 512, {0, 0, 255, 255});
    solidPNG("frame1.png", 8, 8, {255, 0, 0, 255});
    solidPNG("frame2.png", 8, 8, {0, 0, 255, 255});
    Director& director = Director::getInstance();
    auto scene = Scene::create();
    Sprite* backdrop = scene->addChild(Sprite::create("big1.png"));
    Sprite* animated = scene->addChild(Sprite::create("frame1.png"));
    director.runWithScene(std::move(scene));
    director.mainLoop(1.0f / 60);
    std::weak_ptr<Texture2D> big1 = backdrop->getTexture(), frame1 = animated->getTexture();
    backdrop->setTexture("big2.png");
    animated->setTexture("frame2.png");
    director.mainLoop(1.0f / 60);
    EXPECT_TRUE(big1.expired());
    EXPECT_FALSE(frame1.expired());
    // The animation comes back to its first frame within the second: the same texture.
    for (int i = 0; i < 50; ++i) director.mainLoop(1.0f / 60);
    animated->setTexture("frame1.png");
    EXPECT_EQ(animated->getTexture(), frame1.lock());
    std::weak_ptr<Texture2D> frame2 = TextureCache::getInstance().addImage("frame2.png");
    // Unused through 60 frames, it goes in the next.
    for (int i = 0; i < 60; ++i) director.mainLoop(1.0f / 60);
    EXPECT_FALSE(frame2.expired());
    director.mainLoop(1.0f / 60);
    EXPECT_TRUE(frame2.expired());
    EXPECT_FALSE(frame1.expired());
}

// Pictures asked for while a frame's update runs (a new scene's factory) are decoded only once
// the update is over and what it dropped is gone, so the scene being left and the one coming
// are never both in memory. Something that needs the pixels sooner starts them itself.
TEST_F(TrimTest, PicturesAreDecodedOnceTheUpdateIsOverOrWhenSomethingNeedsThem) {
    const uint64_t before = TextureCache::backgroundDecodes();
    auto scene = Scene::create();
    Sprite* sprite = scene->addChild(Sprite::create("trimmed.png"));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(TextureCache::backgroundDecodes(), before) << "decoded before the frame began";
    Director::getInstance().runWithScene(std::move(scene));
    Director::getInstance().mainLoop(1.0f / 60);
    EXPECT_EQ(TextureCache::backgroundDecodes(), before + 1);
    EXPECT_NE(renderer().textureOf(*sprite->getTexture()), nullptr);

    // Outside any frame: the upload starts the decode it waits for.
    TextureCache::getInstance().removeAllTextures();
    auto alone = TextureCache::getInstance().addImage("trimmed.png");
    ASSERT_NE(alone, nullptr);
    EXPECT_NE(renderer().textureOf(*alone), nullptr);
    EXPECT_EQ(TextureCache::backgroundDecodes(), before + 2);
}

// A big picture that no frame has drawn for two seconds (a popup parked off the screen, a story
// card shown once) gives up its memory while its sprite keeps it, and draws exactly as before
// once it is back on the frame. A quad wholly off the frame does not count as drawn; one partly
// on it does. Small pictures once drawn keep theirs; small ones never drawn give up their
// decoded pixels too.
TEST_F(TrimTest, ABigPictureOffTheFrameGivesUpItsPixelsUntilItIsDrawnAgain) {
    writePNG("poster.png", 512, 512, [](int x, int y) {
        return Color4B{uint8_t(x / 2), uint8_t(y / 2), uint8_t((x * y) % 256), uint8_t(x < 40 ? 0 : 90 + y % 160)};
    });
    solidPNG("edge.png", 512, 512, {20, 200, 90, 255});
    solidPNG("badge.png", 64, 64, {250, 200, 30, 255});
    Director& director = Director::getInstance();
    auto scene = Scene::create();
    scene->addChild(Sprite::create("backdrop.png"))->setPosition(384, 512);
    Sprite* poster = scene->addChild(Sprite::create("poster.png"));
    poster->setPosition(400, 500);
    poster->setRotation(10);
    Sprite* edge = scene->addChild(Sprite::create("edge.png"));
    edge->setPosition(-250, 300);  // 6 pixels of it on the frame
    Sprite* badge = scene->addChild(Sprite::create("badge.png"));
    badge->setPosition(100, 100);
    solidPNG("parked.png", 64, 64, {30, 60, 250, 255});
    Sprite* parked = scene->addChild(Sprite::create("parked.png"));
    parked->setPosition(100000, 100000);
    director.runWithScene(std::move(scene));
    director.mainLoop(1.0f / 60);
    badge->setPosition(100000, 100000);
    director.mainLoop(1.0f / 60);
    const std::vector<uint8_t> shown = renderer().readFramePixels();

    poster->setPosition(100000, 100000);
    for (int i = 0; i < 110; ++i) director.mainLoop(1.0f / 60);
    EXPECT_TRUE(poster->getTexture()->holdsPixels()) << "not yet two seconds";
    for (int i = 0; i < 20; ++i) director.mainLoop(1.0f / 60);
    EXPECT_FALSE(poster->getTexture()->holdsPixels());
    EXPECT_TRUE(edge->getTexture()->holdsPixels()) << "partly on the frame";
    EXPECT_TRUE(badge->getTexture()->holdsPixels()) << "small, drawn before";
    EXPECT_FALSE(parked->getTexture()->holdsPixels()) << "small, decoded and never drawn";

    poster->setPosition(400, 500);
    director.mainLoop(1.0f / 60);
    EXPECT_TRUE(poster->getTexture()->holdsPixels());
    EXPECT_EQ(renderer().readFramePixels(), shown);
}

// Memory reports list every texture the renderer holds by what it is, a trimmed picture by the
// bytes of the part it keeps (not its full size), and stop listing a picture once it is gone.
TEST_F(TrimTest, TheRendererListsTheTexturesItHoldsWithTheirBytes) {
    Director& director = Director::getInstance();
    auto scene = Scene::create();
    scene->addChild(Sprite::create("backdrop.png"))->setPosition(384, 512);
    Sprite* trimmed = scene->addChild(Sprite::create("trimmed.png"));
    trimmed->setPosition(300, 400);
    RenderTexture* canvas = scene->addChild(RenderTexture::create(64, 32));
    canvas->setPosition(600, 800);
    canvas->beginWithClear(0.5f, 0, 0, 1);
    canvas->end();
    director.runWithScene(std::move(scene));
    director.mainLoop(1.0f / 60);

    auto bytesOf = [this](const std::string& what) {
        int64_t bytes = -1;
        for (const Renderer::HeldTexture& t : renderer().heldTextures())
            if (t.what == what) bytes = t.bytes;
        return bytes;
    };
    EXPECT_EQ(bytesOf("the frame"), int64_t(Renderer::kFrameWidth) * Renderer::kFrameHeight * 4);
    EXPECT_EQ(bytesOf("trimmed.png"), int64_t(kept.w) * kept.h * 4);
    EXPECT_EQ(bytesOf("render texture"), 64 * 32 * 4);
    EXPECT_GT(bytesOf("backdrop.png"), 0);

    trimmed->removeFromParent();
    for (int i = 0; i < 62; ++i) director.mainLoop(1.0f / 60);
    EXPECT_EQ(bytesOf("trimmed.png"), -1);
    EXPECT_GT(bytesOf("backdrop.png"), 0);
}
