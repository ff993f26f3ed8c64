// Pixels of drawn sprites, layers, colours, blend functions and render textures.
#include <SDL2/SDL_image.h>

#include "engine/Events.h"
#include "engine/Layer.h"
#include "engine/RenderTexture.h"
#include "engine/Sprite.h"
#include "render_fixture.h"

using namespace engine;
using namespace render_test;

namespace {

const Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kYellow{255, 255, 0, 255};
const Color4B kBlack{0, 0, 0, 255}, kWhite{255, 255, 255, 255};

// Counts frame pixels matching `c` and checks that they fill exactly the design rectangle
// [x0, x1) × [y0, y1).
void expectExactly(const std::vector<uint8_t>& px, int x0, int y0, int x1, int y1, Color4B c, Color4B outside) {
    int wrongInside = 0, wrongOutside = 0;
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 768; ++x) {
            const bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
            const Color4B got = designPixel(px, x, y);
            if (inside && !near(got, c)) ++wrongInside;
            if (!inside && !near(got, outside)) ++wrongOutside;
        }
    EXPECT_EQ(wrongInside, 0) << "pixels inside the rectangle that are not " << str(c);
    EXPECT_EQ(wrongOutside, 0) << "pixels outside the rectangle that are not " << str(outside);
}

}  // namespace

TEST_F(RenderTest, UnrotatedSpriteCoversExactlyItsPixels) {
    auto root = Node::create();
    auto* s = root->addChild(Sprite::create(solidPNG("red.png", 30, 20, kRed)));
    s->setPosition(115, 210);  // anchor (0.5, 0.5): covers x 100..130, y 200..220
    expectExactly(drawFrame(*root), 100, 200, 130, 220, kRed, kBlack);
}

// A full-screen picture reaches the driver in strips of rows: drawn at whole pixels, every row
// lands where it belongs, with every pixel as it was in the file.
TEST_F(RenderTest, AFullScreenPictureArrivesWhole) {
    auto pixel = [](int x, int y) { return Color4B{uint8_t(y), uint8_t(y >> 8 | x << 2), uint8_t(x + 3 * y), 255}; };
    auto root = Node::create();
    root->addChild(Sprite::create(writePNG("rows.png", 768, 1024, pixel)))->setPosition(384, 512);
    const auto px = drawFrame(*root);
    int wrong = 0;
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 768; ++x)
            if (!(pixelAt(px, x, y) == pixel(x, y))) ++wrong;
    EXPECT_EQ(wrong, 0) << "pixels that differ from the picture";
}

// The quadrants of a picture land where they should, also when flipped.
TEST_F(RenderTest, PictureOrientationAndFlips) {
    // Top-left red, top-right green, bottom-left blue, bottom-right yellow (rows top to bottom).
    const std::string name = writePNG(
        "quad.png", 4, 4, [](int x, int y) { return y < 2 ? (x < 2 ? kRed : kGreen) : (x < 2 ? kBlue : kYellow); });
    struct Case {
        bool flipX, flipY;
        Color4B topLeft, topRight, bottomLeft, bottomRight;
    } cases[] = {
        {false, false, kRed, kGreen, kBlue, kYellow},
        {true, false, kGreen, kRed, kYellow, kBlue},
        {false, true, kBlue, kYellow, kRed, kGreen},
        {true, true, kYellow, kBlue, kGreen, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flipX " << c.flipX << " flipY " << c.flipY);
        auto root = Node::create();
        auto* s = root->addChild(Sprite::create(name));
        s->setAnchorPoint(Vec2(0, 0));
        s->setPosition(10, 10);  // covers x 10..14, y 10..14 (top at y 13)
        s->setFlippedX(c.flipX);
        s->setFlippedY(c.flipY);
        const auto px = drawFrame(*root);
        EXPECT_TRUE(near(designPixel(px, 10, 13), c.topLeft)) << str(designPixel(px, 10, 13));
        EXPECT_TRUE(near(designPixel(px, 13, 13), c.topRight)) << str(designPixel(px, 13, 13));
        EXPECT_TRUE(near(designPixel(px, 10, 10), c.bottomLeft)) << str(designPixel(px, 10, 10));
        EXPECT_TRUE(near(designPixel(px, 13, 10), c.bottomRight)) << str(designPixel(px, 13, 10));
    }
}

// A layer squeezed to 0.85 in y about its centre (384, 512) moves and squeezes its children.
TEST_F(RenderTest, LayerAtReducedYScaleDrawsWhereTheCoordinateRulesSay) {
    auto root = Node::create();
    auto* layer = root->addChild(Layer::create());
    layer->setScaleY(0.85f);
    auto* s = layer->addChild(Sprite::create(solidPNG("g.png", 40, 100, kGreen)));
    s->setPosition(100, 900);  // layer space: x 80..120, y 850..950
    // World y = 512 + (y - 512) * 0.85: 799.3 .. 884.3; pixel centres inside are rows 799 .. 883.
    const float y0 = 512 + (850 - 512) * 0.85f, y1 = 512 + (950 - 512) * 0.85f;
    ASSERT_NEAR(y0, 799.3f, 1e-3);
    ASSERT_NEAR(y1, 884.3f, 1e-3);
    expectExactly(drawFrame(*root), 80, 799, 120, 884, kGreen, kBlack);
}

// Colour and opacity through premultiplied vertex colour; picture alpha is premultiplied.
TEST_F(RenderTest, ColourOpacityAndPictureAlphaBlendAsPremultiplied) {
    struct Case {
        const char* what;
        Color4B picture, backdrop;
        Color3B color;
        uint8_t opacity;
        Color4B expected;
    } cases[] = {
        // 0 * 150/255 + 255 * (1 - 150/255) = 105
        {"black tint at opacity 150 over white", kWhite, kWhite, Color3B::BLACK, 150, {105, 105, 105, 255}},
        {"opaque picture, full opacity", {10, 200, 30, 255}, kWhite, Color3B::WHITE, 255, {10, 200, 30, 255}},
        // straight (128, 0, 0, 128) is 64 once premultiplied; over black that is what shows
        {"half-transparent picture pixel over black", {128, 0, 0, 128}, kBlack, Color3B::WHITE, 255, {64, 0, 0, 255}},
        {"red tint multiplies the picture", kWhite, kBlack, Color3B{255, 0, 0}, 255, {255, 0, 0, 255}},
        {"opacity 0 draws nothing", kRed, kWhite, Color3B::WHITE, 0, kWhite},
        {"opacity scales the colour itself", {200, 100, 50, 255}, kBlack, Color3B::WHITE, 128, {100, 50, 25, 255}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto root = Node::create();
        auto* back =
            root->addChild(Sprite::create(solidPNG("back" + std::to_string(n) + ".png", 768, 1024, c.backdrop)));
        back->setPosition(384, 512);
        auto* s = root->addChild(Sprite::create(solidPNG("pic" + std::to_string(n) + ".png", 50, 50, c.picture)));
        ++n;
        s->setPosition(384, 512);
        s->setColor(c.color);
        s->setOpacity(c.opacity);
        const Color4B got = designPixel(drawFrame(*root), 384, 512);
        EXPECT_TRUE(near(got, c.expected, 2)) << "got " << str(got) << " expected " << str(c.expected);
    }
}

// The scratch-off stamp: (DstColor, Zero) multiplies colour and alpha by the mask.
TEST_F(RenderTest, DstColorZeroStampMakesHoleWhereMaskIsTransparent) {
    auto rt = RenderTexture::create(768, 1024);
    auto picture = Sprite::create(solidPNG("blue.png", 200, 200, kBlue));
    picture->setPosition(300, 300);  // x 200..400, y 200..400
    // Mask 30 × 10: left third transparent, middle third half-transparent white, right third opaque white.
    auto stamp = Sprite::create(writePNG("mask.png", 30, 10, [](int x, int) {
        return x < 10 ? Color4B{0, 0, 0, 0} : x < 20 ? Color4B{255, 255, 255, 128} : kWhite;
    }));
    stamp->setBlendFunc(BlendFunc{BlendFactor::DstColor, BlendFactor::Zero});
    stamp->setAnchorPoint(Vec2(0, 0));
    stamp->setPosition(250, 250);  // x 250..280, y 250..260

    rt->beginWithClear(1, 1, 1, 1);
    rt->drawNode(*picture);
    rt->end();
    rt->begin();
    rt->drawNode(*stamp);
    rt->end();
    rt->flush();

    const auto px = rt->readPixels();
    auto at = [&](int x, int y) { return pixelAt(px, x, 1023 - y); };
    EXPECT_TRUE(near(at(255, 255), Color4B{0, 0, 0, 0})) << "hole: " << str(at(255, 255));
    EXPECT_TRUE(near(at(265, 255), Color4B{0, 0, 128, 128}, 2)) << "faded: " << str(at(265, 255));
    EXPECT_TRUE(near(at(275, 255), kBlue)) << "under opaque white: " << str(at(275, 255));
    EXPECT_TRUE(near(at(245, 255), kBlue)) << "beside the stamp: " << str(at(245, 255));
    EXPECT_TRUE(near(at(255, 262), kBlue)) << "above the stamp: " << str(at(255, 262));
    EXPECT_TRUE(near(at(100, 100), kWhite)) << "clear colour: " << str(at(100, 100));
    // Exactly the transparent third is cut: columns 250..259 of rows 250..259.
    int holes = 0;
    for (int y = 240; y < 270; ++y)
        for (int x = 240; x < 290; ++x) holes += at(x, y).a == 0;
    EXPECT_EQ(holes, 100);
}

// Erasing along a drag, as the scratch-off does it: every move stamps the mask from the previous
// touch location to the current one, one stamp per point, through the whole input path (a
// window of half the design size, so window pixels are not design points).
TEST_F(RenderTest, DragErasesAnUnbrokenTrackIntoARenderTexture) {
    Director& d = Director::getInstance();
    auto view = std::make_unique<GLView>("test");
    view->setFrameSize(384, 512);
    view->setDesignResolutionSize(768, 1024, ResolutionPolicy::FitWhole);
    d.setOpenGLView(std::move(view));
    auto scene = Scene::create();
    auto* rt = scene->addChild(RenderTexture::create(768, 1024));
    rt->setPosition(384, 512);
    rt->beginWithClear(0, 0, 1, 1);
    rt->end();
    auto stamp = Sprite::create(solidPNG("hole.png", 6, 6, Color4B{0, 0, 0, 0}));
    stamp->setBlendFunc(BlendFunc{BlendFactor::DstColor, BlendFactor::Zero});
    int moves = 0;
    TouchListener l;
    l.onTouchBegan = [](Touch*) { return true; };
    l.onTouchMoved = [&](Touch* t) {
        ++moves;
        const Vec2 now = t->getLocation(), before = t->getPreviousLocation();
        const float dist = now.distance(before);
        rt->begin();
        for (int i = 0; i < int(dist); ++i) {
            stamp->setPosition(now + (before - now) * (float(i) / dist));
            rt->drawNode(*stamp);
        }
        rt->end();
        rt->flush();
    };
    EventDispatcher::getInstance().addTouchListener(scene.get(), l);
    d.runWithScene(std::move(scene));
    // Design (100, 224) to (300, 224) in two moves of 100 points, then a short one back.
    d.queueTouchBegan({50, 400});
    d.mainLoop(1.0f / 60);
    d.queueTouchMoved({100, 400});
    d.queueTouchMoved({150, 400});
    d.mainLoop(1.0f / 60);
    d.queueTouchMoved({149, 400});
    d.queueTouchEnded({149, 400});
    d.mainLoop(1.0f / 60);
    ASSERT_EQ(moves, 3);

    const auto px = rt->readPixels();
    auto at = [&](int x, int y) { return pixelAt(px, x, 1023 - y); };
    int gaps = 0;
    for (int x = 103; x < 298; ++x) gaps += at(x, 224).a != 0;
    EXPECT_EQ(gaps, 0) << "the track along y = 224 from x 103 to 297 has holes missing";
    EXPECT_TRUE(near(at(200, 225), Color4B{0, 0, 0, 0})) << str(at(200, 225));
    EXPECT_TRUE(near(at(200, 230), Color4B{0, 0, 255, 255})) << "above the track: " << str(at(200, 230));
    EXPECT_TRUE(near(at(200, 217), Color4B{0, 0, 255, 255})) << "below the track: " << str(at(200, 217));
    EXPECT_TRUE(near(at(90, 224), Color4B{0, 0, 255, 255})) << "before its start: " << str(at(90, 224));
    EXPECT_TRUE(near(at(310, 224), Color4B{0, 0, 255, 255})) << "past its end: " << str(at(310, 224));
    // The stamps cover x 97..300 (the last one is drawn one point short of the end) by 6 rows.
    int holes = 0;
    for (int y = 200; y < 250; ++y)
        for (int x = 50; x < 350; ++x) holes += at(x, y).a == 0;
    EXPECT_NEAR(holes, 204 * 6, 2 * 6);
}

// A render texture shown in the frame is the right way up and lands where its node is.
TEST_F(RenderTest, RenderTextureInFrameIsRightWayUp) {
    auto root = Node::create();
    auto* rt = root->addChild(RenderTexture::create(768, 1024));
    rt->setPosition(384, 512);
    // Red on top, green below.
    auto picture = Sprite::create(writePNG("two.png", 20, 20, [](int, int y) { return y < 10 ? kRed : kGreen; }));
    picture->setAnchorPoint(Vec2(0, 0));
    picture->setPosition(100, 700);  // x 100..120, y 700..720; red at 710..720
    rt->beginWithClear(0, 0, 0, 0);
    rt->drawNode(*picture);
    rt->end();

    const auto px = drawFrame(*root);
    EXPECT_TRUE(near(designPixel(px, 105, 715), kRed)) << str(designPixel(px, 105, 715));
    EXPECT_TRUE(near(designPixel(px, 105, 705), kGreen)) << str(designPixel(px, 105, 705));
    EXPECT_TRUE(near(designPixel(px, 105, 725), kBlack));
    // The texture's own pixels agree with the frame: rows top to bottom.
    EXPECT_TRUE(near(pixelAt(rt->readPixels(), 105, 1023 - 715), kRed));
}

// Children come along, the node's own transform applies and a hidden node draws nothing,
// also for nodes that are in no scene.
TEST_F(RenderTest, DrawNodeUsesOwnTransformAndChildren) {
    auto rt = RenderTexture::create(768, 1024);
    auto parent = Sprite::create(solidPNG("r.png", 10, 10, kRed));
    parent->setAnchorPoint(Vec2(0, 0));
    parent->setPosition(100, 100);
    parent->setScale(2);  // x 100..120, y 100..120
    auto* child = parent->addChild(Sprite::create(solidPNG("g.png", 10, 10, kGreen)));
    child->setAnchorPoint(Vec2(0, 0));
    child->setPosition(10, 0);  // parent space 10..20 -> world x 120..140
    auto hidden = Sprite::create(solidPNG("b.png", 10, 10, kBlue));
    hidden->setPosition(300, 300);
    hidden->setVisible(false);

    rt->beginWithClear(0, 0, 0, 0);
    rt->drawNode(*parent);
    rt->drawNode(*hidden);
    rt->end();
    const auto px = rt->readPixels();
    auto at = [&](int x, int y) { return pixelAt(px, x, 1023 - y); };
    EXPECT_TRUE(near(at(119, 119), kRed));
    EXPECT_TRUE(near(at(120, 100), kGreen));
    EXPECT_TRUE(near(at(139, 119), kGreen));
    EXPECT_EQ(at(140, 110).a, 0);
    EXPECT_EQ(at(300, 300).a, 0);
}

// Clearing to transparent makes the whole texture vanish from the frame.
TEST_F(RenderTest, RenderTextureClearRemovesEverything) {
    auto root = Node::create();
    auto* rt = root->addChild(RenderTexture::create(768, 1024));
    rt->setPosition(384, 512);
    rt->beginWithClear(1, 1, 1, 1);
    rt->end();
    EXPECT_TRUE(near(designPixel(drawFrame(*root), 10, 10), kWhite));
    rt->clear(0, 0, 0, 0);
    expectExactly(drawFrame(*root), 0, 0, 0, 0, kBlack, kBlack);
}

// An opaque picture at full opacity is written without blending (the driver need not read the
// target). The pixels must be those of blending it: compared with (One, Zero), which blends
// through the same path as every other function and equals the normal one at full alpha.
TEST_F(RenderTest, OpaquePictureDrawsTheSameWrittenAsBlended) {
    const std::string opaque = writePNG("opaque.png", 90, 70, [](int x, int y) {
        return Color4B{uint8_t(x * 2), uint8_t(y * 3), uint8_t((x * y) % 256), 255};
    });
    const std::string backdrop = writePNG("backdrop.png", 768, 1024, [](int x, int y) {
        return Color4B{uint8_t(x / 3), uint8_t(y / 4), 90, 255};
    });
    EXPECT_TRUE(TextureCache::getInstance().addImage(opaque)->isOpaque());
    struct Case {
        const char* name;
        float x, y, scale, rotation;
        Color3B tint;
    } cases[] = {
        {"in place", 200, 300, 1, 0, {255, 255, 255}},
        {"between pixels, scaled", 333.3f, 512.6f, 1.7f, 0, {255, 255, 255}},
        {"rotated and tinted", 500, 700, 1.2f, 33, {200, 120, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> frames[2];
        for (int blended = 0; blended < 2; ++blended) {
            auto root = Node::create();
            root->addChild(Sprite::create(backdrop))->setPosition(384, 512);
            auto* s = root->addChild(Sprite::create(opaque));
            s->setPosition(c.x, c.y);
            s->setScale(c.scale);
            s->setRotation(c.rotation);
            s->setColor(c.tint);
            if (blended) s->setBlendFunc(BlendFunc{BlendFactor::One, BlendFactor::Zero});
            frames[blended] = drawFrame(*root);
        }
        EXPECT_EQ(frames[0], frames[1]);
    }
}
