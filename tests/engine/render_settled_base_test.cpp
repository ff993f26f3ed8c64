// The first quads of the frame, once they have stayed as they are for a few frames, are drawn
// once into a base of their own, and the frame is drawn from it and what lies over them. A base
// must never show anything but what drawing every quad again would: when one of its quads
// moves, or a render texture among them is drawn into, it is given up.

#include "engine/RenderTexture.h"
#include "engine/Sprite.h"
#include "render_fixture.h"

using namespace engine;
using namespace render_test;

namespace {

class SettledBaseTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        detailedBackdrop();
        writePNG("layer.png", kStylingLayerWidth, kStylingLayerHeight, stylingLayerPixel);
        solidPNG("tool.png", 24, 24, Color4B{250, 250, 20, 255});
    }
    // A frame as the game draws it: only what changed since the last.
    std::vector<uint8_t> frame(Node& root) { return drawFrame(root); }
    // The backdrop and eight layers over it, the first at `first`, each `step` from the last.
    std::vector<Sprite*> stackOn(Node& root, Vec2 first, Vec2 step) {
        root.addChild(Sprite::create("backdrop.png"))->setPosition(384, 512);
        std::vector<Sprite*> layers;
        for (int i = 0; i < 8; ++i) {
            layers.push_back(root.addChild(Sprite::create("layer.png")));
            layers.back()->setPosition(first + step * float(i));
        }
        return layers;
    }
    // The frame drawn whole by every quad, without a base: compositing off first gives the base up.
    std::vector<uint8_t> withoutBase(Node& root) {
        renderer().setCompositing(false);
        drawFrame(root);
        renderer().setCompositing(true);
        renderer().redrawWholeFrame();
        auto pixels = drawFrame(root);
        EXPECT_EQ(renderer().settledBaseQuads(), 0u);
        return pixels;
    }
};

}  // namespace

TEST_F(SettledBaseTest, AStillStackIsDrawnFromItsBaseAndGivenUpWhenAnyOfItChanges) {
    auto root = Node::create();
    const std::vector<Sprite*> layers = stackOn(*root, {170, 200}, {60, 85});
    auto* snapshot = root->addChild(RenderTexture::create(200, 200));
    snapshot->setPosition(300, 700);
    snapshot->beginWithClear(0.2f, 0.4f, 0.6f, 1);
    snapshot->end();
    auto* tool = root->addChild(Sprite::create("tool.png"));

    // The tool moves every frame; all beneath it stays and settles into the base.
    auto moveTool = [&, step = 0]() mutable {
        ++step;
        tool->setPosition(100.0f + 9.0f * float(step % 60), 100.0f + 13.0f * float(step % 70));
    };
    for (int i = 0; i < 16; ++i) {
        moveTool();
        frame(*root);
    }
    const size_t held = renderer().settledBaseQuads();
    ASSERT_GT(held, 8u) << "the backdrop, the layers and the snapshot";
    // Drawn whole, a pixel is the base's copied once, and the tool.
    renderer().redrawWholeFrame();
    const uint64_t before = renderer().filledPixels();
    auto drawn = frame(*root);
    EXPECT_LT(renderer().filledPixels() - before, uint64_t(768 * 1024 + 30 * 30));
    EXPECT_EQ(drawn, withoutBase(*root));

    struct Change {
        const char* what;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"a layer in the middle moves", [&] { layers[3]->setPosition(420, 540); }},
        {"the layer under the rest turns see-through", [&] { layers[0]->setOpacity(128); }},
        {"the snapshot among them is drawn into",
         [&] {
             auto dot = Sprite::create("tool.png");
             dot->setPosition(100, 100);
             snapshot->begin();
             snapshot->drawNode(*dot);
             snapshot->end();
         }},
        {"the backdrop is hidden", [&] { root->getChildren()[0]->setVisible(false); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < 16; ++i) {
            moveTool();
            frame(*root);
        }
        ASSERT_GT(renderer().settledBaseQuads(), 0u) << "settled again";
        const size_t settled = renderer().settledBaseQuads();
        c.make();
        moveTool();
        const Vec2 toolThen = tool->getPosition();
        const auto changed = frame(*root);
        EXPECT_LT(renderer().settledBaseQuads(), settled) << "the base no longer holds what changed";
        // What lies under the change settles into the base again, the change over it later.
        for (int i = 0; i < 16; ++i) {
            moveTool();
            drawn = frame(*root);
        }
        EXPECT_EQ(drawn, withoutBase(*root)) << "settled again, as it now is";
        tool->setPosition(toolThen);
        EXPECT_EQ(changed, withoutBase(*root)) << "the frame of the change";
    }
}

// The base is drawn a band of rows a frame. A big layer settling over a base in use is drawn
// over it the same way; the frames meanwhile draw every quad, and a change to a quad of a base
// half drawn gives up what its bands hold, even those drawn over an earlier base.
TEST_F(SettledBaseTest, ABaseDrawnBandByBandShowsNothingButWhatItsQuadsDraw) {
    writePNG("veil.png", 768, 1024, [](int x, int y) {
        return Color4B{uint8_t(x / 3), 90, uint8_t(y / 4), uint8_t((x + 2 * y) % 200 + 20)};
    });
    auto root = Node::create();
    const std::vector<Sprite*> layers = stackOn(*root, {170, 180}, {55, 95});
    auto* veil = root->addChild(Sprite::create("veil.png"));
    veil->setPosition(384, 512);
    veil->setVisible(false);
    auto* tool = root->addChild(Sprite::create("tool.png"));
    int step = 0;
    auto moveTool = [&] {
        ++step;
        tool->setPosition(100.0f + 9.0f * float(step % 60), 100.0f + 13.0f * float(step % 70));
    };
    // Frames, the tool moving, until one draws the last band of a base and draws from it.
    auto frameUntilBaseDrawn = [&] {
        int frames = 0;
        do {
            moveTool();
            frame(*root);
            ++frames;
        } while (!(renderer().drewSettledBaseBand() && renderer().settledBaseQuads() > 0) && frames < 40);
        return frames;
    };
    // Settling takes 8 frames after the first, then a band a frame, the last one drawn from.
    EXPECT_EQ(frameUntilBaseDrawn(), 12) << "the backdrop and the layers";
    const size_t beneath = renderer().settledBaseQuads();
    renderer().redrawWholeFrame();
    auto drawn = frame(*root);
    EXPECT_EQ(drawn, withoutBase(*root));
    frameUntilBaseDrawn();  // drawing without a base gave it up

    // The veil over them fills a frame: drawn over the base in four frames, which meanwhile
    // goes unused.
    veil->setVisible(true);
    moveTool();
    frame(*root);
    EXPECT_EQ(renderer().settledBaseQuads(), beneath) << "the base still holds what lies beneath";
    int usedWhileDrawing = 0, bands = 0;
    for (int i = 0; i < 12; ++i) {
        moveTool();
        frame(*root);
        bands += renderer().drewSettledBaseBand();
        usedWhileDrawing += renderer().drewSettledBaseBand() && renderer().settledBaseQuads() == beneath;
    }
    EXPECT_EQ(bands, 4);
    EXPECT_EQ(usedWhileDrawing, 0);
    EXPECT_GT(renderer().settledBaseQuads(), beneath) << "and then the veil";
    renderer().redrawWholeFrame();
    drawn = frame(*root);
    EXPECT_EQ(drawn, withoutBase(*root));

    // Half way through drawing the veil over the base again, a layer beneath it moves.
    veil->setVisible(false);
    frameUntilBaseDrawn();
    ASSERT_EQ(renderer().settledBaseQuads(), beneath);
    veil->setVisible(true);
    for (int i = 0; i < 10; ++i) {
        moveTool();
        frame(*root);
    }
    ASSERT_TRUE(renderer().drewSettledBaseBand()) << "a band of the veil drawn over the base";
    layers[2]->setPosition(500, 300);
    const Vec2 toolThen = tool->getPosition();
    const auto moved = frame(*root);
    EXPECT_EQ(renderer().settledBaseQuads(), 0u);
    EXPECT_LT(frameUntilBaseDrawn(), 40);
    renderer().redrawWholeFrame();
    drawn = frame(*root);
    EXPECT_EQ(drawn, withoutBase(*root)) << "settled again, the moved layer where it is now";
    tool->setPosition(toolThen);
    EXPECT_EQ(moved, withoutBase(*root)) << "the frame the layer moved in";
}

// A background alone, or a few small pictures, cost no more drawn again than copying a base
// would: no base is made for them.
TEST_F(SettledBaseTest, NoBaseForWhatCostsNoMoreThanCopyingIt) {
    auto root = Node::create();
    root->addChild(Sprite::create("backdrop.png"))->setPosition(384, 512);
    for (int i = 0; i < 3; ++i) root->addChild(Sprite::create("tool.png"))->setPosition(100.0f * float(i + 1), 300);
    auto* tool = root->addChild(Sprite::create("tool.png"));
    for (int i = 0; i < 12; ++i) {
        tool->setPosition(50.0f + 5.0f * float(i), 600);
        frame(*root);
    }
    EXPECT_EQ(renderer().settledBaseQuads(), 0u);
}
