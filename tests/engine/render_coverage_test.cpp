// Big see-through pictures are drawn tile by tile: what no tile holds is not drawn, solid tiles
// are written without blending, and quads wholly under solid ones are skipped when a part of
// the frame is drawn again. Each shortcut must leave the pixels drawing with compositing off leaves.
#include <algorithm>
#include <cmath>

#include "engine/RenderTexture.h"
#include "engine/Sprite.h"
#include "engine/assets/Coverage.h"
#include "engine/render/sdl/SdlBackend.h"
#include "render_fixture.h"

using namespace engine;
using namespace render_test;

namespace {

constexpr int kW = kStylingLayerWidth, kH = kStylingLayerHeight;

struct Picture {
    int w, h;
    std::vector<uint8_t> rgba;
    uint8_t alpha(int x, int y) const { return rgba[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3]; }
};

Picture make(int w, int h, Color4B (*pixel)(int, int)) {
    Picture p{w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Color4B c = pixel(x, y);
            uint8_t* q = &p.rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            q[0] = c.r, q[1] = c.g, q[2] = c.b, q[3] = c.a;
        }
    return p;
}

}  // namespace

// Every pixel that shows lies in exactly one run, and a solid run is solid one pixel around. Of
// a trimmed picture the runs' inner edges lie on the whole picture's tile grid.
TEST(Coverage, RunsHoldEveryShownPixelAndSolidRunsAreSolidAround) {
    const Picture p = make(kW, kH, stylingLayerPixel);
    for (const auto& [ox, oy] : {std::pair{0, 0}, std::pair{5, 11}, std::pair{16, 3}, std::pair{31, 30}}) {
        SCOPED_TRACE("kept at " + std::to_string(ox) + "," + std::to_string(oy));
        const std::vector<CoverageRun> runs = findCoverage(p.rgba.data(), p.w, p.h, p.w * 4, ox, oy);
        ASSERT_FALSE(runs.empty());
        std::vector<int> holders(size_t(p.w) * size_t(p.h), 0);
        int64_t solidArea = 0, runArea = 0;
        auto onGrid = [](int edge, int origin, int end) {
            return edge == 0 || edge == end || (edge + origin) % kCoverageTile == 0;
        };
        for (const CoverageRun& r : runs) {
            ASSERT_TRUE(r.x0 >= 0 && r.y0 >= 0 && r.x1 <= p.w && r.y1 <= p.h && r.x0 < r.x1 && r.y0 < r.y1);
            ASSERT_TRUE(onGrid(r.x0, ox, p.w) && onGrid(r.x1, ox, p.w) && onGrid(r.y0, oy, p.h) &&
                        onGrid(r.y1, oy, p.h))
                << "run " << r.x0 << "," << r.y0 << " - " << r.x1 << "," << r.y1 << " is off the grid";
            runArea += int64_t(r.x1 - r.x0) * (r.y1 - r.y0);
            for (int y = r.y0; y < r.y1; ++y)
                for (int x = r.x0; x < r.x1; ++x) ++holders[size_t(y) * size_t(p.w) + size_t(x)];
            if (!r.opaque) continue;
            solidArea += int64_t(r.x1 - r.x0) * (r.y1 - r.y0);
            for (int y = std::max(0, r.y0 - 1); y < std::min(p.h, r.y1 + 1); ++y)
                for (int x = std::max(0, r.x0 - 1); x < std::min(p.w, r.x1 + 1); ++x)
                    ASSERT_EQ(p.alpha(x, y), 255) << "solid run " << r.x0 << "," << r.y0 << " at " << x << "," << y;
        }
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) {
                const int n = holders[size_t(y) * size_t(p.w) + size_t(x)];
                ASSERT_LE(n, 1) << "runs overlap at " << x << "," << y;
                if (p.alpha(x, y)) {
                    ASSERT_EQ(n, 1) << "a shown pixel outside every run at " << x << "," << y;
                }
            }
        // The fixture is worth tiling: much of it is left out, much of the rest is solid.
        EXPECT_LT(runArea, int64_t(p.w) * p.h * 2 / 3);
        EXPECT_GT(solidArea, runArea / 5);
    }
}

TEST(Coverage, SmallOrEverywhereTranslucentPicturesAreNotTiled) {
    const Picture small = make(100, 100, [](int, int) { return Color4B{9, 9, 9, 255}; });
    EXPECT_TRUE(findCoverage(small.rgba.data(), small.w, small.h, small.w * 4).empty());
    const Picture haze = make(256, 256, [](int x, int y) { return Color4B{50, 50, 50, uint8_t(100 + (x ^ y) % 50)}; });
    EXPECT_TRUE(findCoverage(haze.rgba.data(), haze.w, haze.h, haze.w * 4).empty());
    EXPECT_TRUE(findCoverage(nullptr, 300, 300, 1200).empty());
}

namespace {

class CoverageDrawTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        writePNG("layer.png", kW, kH, stylingLayerPixel);
        detailedBackdrop();
    }
    // The frame drawn whole, plainly or as the renderer draws it.
    std::vector<uint8_t> drawWhole(Node& root, bool plain) {
        renderer().setCompositing(!plain);
        renderer().redrawWholeFrame();
        auto pixels = drawFrame(root);
        renderer().setCompositing(true);
        return pixels;
    }
};

int largestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int largest = 0;
    for (size_t i = 0; i < a.size(); ++i) largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    return largest;
}

}  // namespace

// Tile by tile against one quad, over a detailed backdrop, in several placements. Tiles meet
// edge on edge, so any pixel they missed or drew twice would be far off; inside, a filtered
// channel may round the other way by a level.
TEST_F(CoverageDrawTest, APictureDrawnTileByTileMatchesItDrawnAsOneQuad) {
    struct Placement {
        const char* name;
        float x, y, scaleX, scaleY, rotation;
        bool flipX;
        bool tiled;  // turned pictures are drawn as one quad
    };
    const Placement placements[] = {
        {"at whole pixels", 384, 512, 1, 1, 0, false, true},
        {"between pixels", 300.37f, 480.71f, 1, 1, 0, false, true},
        {"squeezed as tall screens are", 384, 512, 1, 0.85f, 0, false, true},
        {"scaled up, flipped", 400, 500, 1.8f, 1.6f, 0, true, true},
        {"scaled down", 200, 800, 0.7f, 0.55f, 0, false, true},
        {"turned", 400, 500, 1, 1, 25, false, false},
    };
    for (const Placement& p : placements) {
        SCOPED_TRACE(p.name);
        auto root = Node::create();
        root->addChild(Sprite::create("backdrop.png"))->setPosition(384, 512);
        auto* s = root->addChild(Sprite::create("layer.png"));
        s->setPosition(p.x, p.y);
        s->setScale(p.scaleX, p.scaleY);
        s->setRotation(p.rotation);
        s->setFlippedX(p.flipX);
        const auto plain = drawWhole(*root, true);
        const uint64_t quadsBefore = renderer().quadCount();
        const auto tiled = drawWhole(*root, false);
        const uint64_t quads = renderer().quadCount() - quadsBefore;
        EXPECT_LE(largestDifference(plain, tiled), 1);
        EXPECT_EQ(quads > 2, p.tiled) << quads << " quads";
    }
}

// A part of the frame under a solid picture is drawn again without what lies beneath it: the
// same pixels, and fewer of them filled.
TEST_F(CoverageDrawTest, WhatASolidPictureHidesIsNotDrawnAgain) {
    solidPNG("card.png", 300, 300, Color4B{200, 40, 90, 255});
    solidPNG("dot.png", 20, 20, Color4B{10, 240, 10, 255});
    auto root = Node::create();
    root->addChild(Sprite::create("backdrop.png"))->setPosition(384, 512);
    auto* dot = root->addChild(Sprite::create("dot.png"));
    dot->setPosition(380, 500);
    root->addChild(Sprite::create("layer.png"))->setPosition(384, 300);
    root->addChild(Sprite::create("card.png"))->setPosition(384, 512);
    drawWhole(*root, false);
    // The dot moves under the card: the part of the frame around it is drawn again.
    dot->setPosition(400, 520);
    const uint64_t before = renderer().filledPixels();
    const auto drawn = drawFrame(*root);
    const uint64_t filled = renderer().filledPixels() - before;
    ASSERT_FALSE(renderer().lastDrawnBoxes().empty());
    uint64_t boxes = 0;
    for (const PixelBox& box : renderer().lastDrawnBoxes()) boxes += uint64_t(box.area());
    EXPECT_EQ(largestDifference(drawn, drawWhole(*root, true)), 0);
    // Only the card's pixels were filled there: not the backdrop, the dot, nor a clear.
    EXPECT_EQ(filled, boxes);
    EXPECT_EQ(pixelAt(drawn, 400, 1023 - 520).g, 40) << "the card shows, not the dot";
}

// A background drawn texel for texel is sampled without filtering and cut around the 16-pixel
// cells a solid card over it hides: every pixel of it that shows is exactly the picture's, and
// the hidden cells are not filled. Moved between pixels, it is filtered again and drawn whole.
TEST_F(CoverageDrawTest, ABackgroundUnderASolidCardIsCutAroundItAndKeepsItsTexels) {
    solidPNG("card.png", 300, 300, Color4B{200, 40, 90, 255});
    auto backdropTexel = [](int x, int row) {
        return Color4B{uint8_t(x / 3), uint8_t(row / 4), uint8_t((x + row) % 256), 255};
    };
    struct Placement {
        const char* name;
        float x, y;
        int hole;  // side of the square of cells cut out of the background
    };
    const Placement placements[] = {{"card at whole pixels", 384, 512, 288},
                                    {"card between pixels", 300.5f, 480.25f, 288}};
    for (const Placement& p : placements) {
        SCOPED_TRACE(p.name);
        auto root = Node::create();
        auto* backdrop = root->addChild(Sprite::create("backdrop.png"));
        backdrop->setPosition(384, 512);
        root->addChild(Sprite::create("card.png"))->setPosition(p.x, p.y);
        const uint64_t before = renderer().filledPixels();
        const auto drawn = drawWhole(*root, false);
        const uint64_t filled = renderer().filledPixels() - before;
        // Away from the card's edges (filtered between pixels), each pixel is the backdrop's or the card's.
        const float left = p.x - 150, top = 1024 - (p.y + 150);
        int wrong = 0;
        for (int row = 0; row < 1024; ++row)
            for (int x = 0; x < 768; ++x) {
                const float cx = float(x) + 0.5f, cy = float(row) + 0.5f;
                const bool inside = cx > left + 1 && cx < left + 299 && cy > top + 1 && cy < top + 299;
                const bool outside = cx < left - 1 || cx > left + 301 || cy < top - 1 || cy > top + 301;
                if (inside) wrong += !(pixelAt(drawn, x, row) == Color4B{200, 40, 90, 255});
                if (outside) wrong += !(pixelAt(drawn, x, row) == backdropTexel(x, row));
            }
        EXPECT_EQ(wrong, 0);
        // The backdrop less the hole, and the card's bounds (a pixel wider each way).
        const int64_t cardBounds = int64_t(std::ceil(p.x + 150) - std::floor(p.x - 150) + 2) *
                                   int64_t(std::ceil(p.y + 150) - std::floor(p.y - 150) + 2);
        EXPECT_EQ(int64_t(filled), 768 * 1024 - p.hole * p.hole + cardBounds);
        SDL_ScaleMode sampling = SDL_ScaleModeLinear;
        ASSERT_EQ(SDL_GetTextureScaleMode(engine::SdlBackend::sdlTextureOf(backdrop->getTexture()->currentGpuTexture()),
                                          &sampling),
                  0);
        EXPECT_EQ(sampling, SDL_ScaleModeNearest);
    }
    // Half a pixel off, the backdrop is filtered, and not cut: it no longer draws texel for texel.
    auto root = Node::create();
    auto* backdrop = root->addChild(Sprite::create("backdrop.png"));
    backdrop->setPosition(384.5f, 512);
    root->addChild(Sprite::create("card.png"))->setPosition(384, 512);
    const uint64_t before = renderer().filledPixels();
    drawWhole(*root, false);
    EXPECT_GT(renderer().filledPixels() - before, uint64_t(768 * 1024)) << "the backdrop drawn whole";
    SDL_ScaleMode sampling = SDL_ScaleModeNearest;
    ASSERT_EQ(SDL_GetTextureScaleMode(engine::SdlBackend::sdlTextureOf(backdrop->getTexture()->currentGpuTexture()),
                                      &sampling),
              0);
    EXPECT_EQ(sampling, SDL_ScaleModeLinear);
}

// A sprite faded out to nothing changes no pixel under the usual blends and is not sent to the
// driver; under a blend that multiplies what is beneath, it still erases.
TEST_F(CoverageDrawTest, AFadedOutSpriteIsSkippedUnlessItsBlendStillChanges) {
    solidPNG("card.png", 300, 300, Color4B{200, 40, 90, 255});
    auto root = Node::create();
    root->addChild(Sprite::create("backdrop.png"))->setPosition(384, 512);
    auto* card = root->addChild(Sprite::create("card.png"));
    card->setPosition(384, 512);
    card->setOpacity(0);
    const auto backdrop = [&] {
        auto alone = Node::create();
        alone->addChild(Sprite::create("backdrop.png"))->setPosition(384, 512);
        return drawWhole(*alone, true);
    }();
    const uint64_t quadsBefore = renderer().quadCount();
    EXPECT_EQ(drawWhole(*root, false), backdrop);
    EXPECT_EQ(renderer().quadCount() - quadsBefore, 1u) << "only the backdrop";

    card->setBlendFunc({BlendFactor::DstColor, BlendFactor::Zero});
    EXPECT_EQ(pixelAt(drawWhole(*root, false), 384, 512), (Color4B{0, 0, 0, 0})) << "erased under the card";
}

// A render texture cleared to an opaque colour stays solid where nothing erased it: drawn over
// the frame it hides what lies beneath there, and shows it through the erased spot.
TEST_F(CoverageDrawTest, AnOpaqueRenderTextureHidesWhatIsBeneathButNotThroughAnErasedSpot) {
    writePNG("stamp.png", 40, 40, [](int x, int y) {
        const int dx = x - 20, dy = y - 20;
        return dx * dx + dy * dy < 300 ? Color4B{0, 0, 0, 0} : Color4B{255, 255, 255, 255};
    });
    solidPNG("dot.png", 16, 16, Color4B{10, 240, 10, 255});
    auto root = Node::create();
    root->addChild(Sprite::create("backdrop.png"))->setPosition(384, 512);
    auto* dot = root->addChild(Sprite::create("dot.png"));
    dot->setPosition(200, 200);
    auto* snapshot = root->addChild(RenderTexture::create(768, 1024));
    snapshot->setPosition(384, 512);
    snapshot->beginWithClear(1, 1, 1, 1);
    auto layer = Sprite::create("layer.png");
    layer->setPosition(384, 512);
    snapshot->drawNode(*layer);
    snapshot->end();
    auto stamp = Sprite::create("stamp.png");
    stamp->setBlendFunc({BlendFactor::DstColor, BlendFactor::Zero});
    stamp->setPosition(600, 700);
    snapshot->begin();
    snapshot->drawNode(*stamp);
    snapshot->end();

    EXPECT_LE(largestDifference(drawWhole(*root, false), drawWhole(*root, true)), 1);
    // Under the solid part the dot moving changes nothing: only the texture is filled there (its
    // tiles' quads overlap by a pixel of bounds; the backdrop beneath would be as much again).
    dot->setPosition(220, 210);
    uint64_t before = renderer().filledPixels();
    auto drawn = drawFrame(*root);
    uint64_t boxes = 0;
    for (const PixelBox& box : renderer().lastDrawnBoxes()) boxes += uint64_t(box.area());
    EXPECT_LT(renderer().filledPixels() - before, boxes * 3 / 2);
    EXPECT_LE(largestDifference(drawn, drawWhole(*root, true)), 1);
    // Through the erased spot it shows.
    dot->setPosition(600, 700);
    drawn = drawFrame(*root);
    EXPECT_LE(largestDifference(drawn, drawWhole(*root, true)), 1);
    EXPECT_EQ(designPixel(drawn, 600, 700).g, 240) << str(designPixel(drawn, 600, 700));
}
