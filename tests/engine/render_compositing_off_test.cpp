// Compositing off turns every shortcut off, the partial redraw included: each frame is drawn
// whole, quad by quad, with no settled base, no tiles and nothing hidden or cut. Whoever
// measures what the shortcuts save compares against this.
#include <gtest/gtest.h>

#include "engine/Sprite.h"
#include "render_fixture.h"

using namespace engine;
using namespace render_test;

namespace {

TEST_F(RenderTest, CompositingOffDrawsEveryFrameWholeWithNoShortcut) {
    auto root = Node::create();
    root->addChild(Sprite::create(detailedBackdrop()))->setPosition(384, 512);
    // A frame-sized veil (the stack under the mover is then deep enough to settle into a base),
    // a big see-through picture (tiles), a solid panel over part of the backdrop (hidden and cut
    // quads) and a small sprite that moves every frame (the partial redraw).
    root->addChild(Sprite::create(writePNG("veil.png", 768, 1024,
                                           [](int x, int y) {
                                               return Color4B{20, 20, 60, uint8_t((x / 16 + y / 16) % 2 ? 90 : 0)};
                                           })))
        ->setPosition(384, 512);
    root->addChild(Sprite::create(writePNG("layer.png", kStylingLayerWidth, kStylingLayerHeight, stylingLayerPixel)))
        ->setPosition(384, 600);
    root->addChild(Sprite::create(solidPNG("panel.png", 400, 400, Color4B{40, 120, 200, 255})))->setPosition(384, 300);
    Sprite* mover = root->addChild(Sprite::create(solidPNG("dot.png", 30, 30, Color4B{250, 250, 250, 255})));

    struct Seen {
        size_t partialFrames = 0, baseFrames = 0, tiledQuads = 0, hiddenQuads = 0, cutQuads = 0;
    };
    auto play = [&](bool compositing) {
        renderer().setCompositing(compositing);
        Seen seen;
        for (int frame = 0; frame < 30; ++frame) {
            mover->setPosition(100 + float(frame) * 7, 900);
            drawFrame(*root);
            const FrameStats stats = renderer().lastFrameStats();
            seen.partialFrames += !stats.whole;
            seen.baseFrames += stats.baseQuads > 0;
            seen.tiledQuads += stats.tiledQuads;
            seen.hiddenQuads += stats.hiddenQuads;
            seen.cutQuads += stats.cutQuads;
        }
        return seen;
    };

    // The scene does use every shortcut when they are on, so their absence below means something.
    const Seen on = play(true);
    EXPECT_GT(on.partialFrames, 0u);
    EXPECT_GT(on.baseFrames, 0u);
    EXPECT_GT(on.tiledQuads, 0u);
    EXPECT_GT(on.hiddenQuads + on.cutQuads, 0u);

    const Seen off = play(false);
    EXPECT_EQ(off.partialFrames, 0u) << "frames drawn in part";
    EXPECT_EQ(off.baseFrames, 0u) << "frames drawn from the settled base";
    EXPECT_EQ(off.tiledQuads, 0u);
    EXPECT_EQ(off.hiddenQuads, 0u);
    EXPECT_EQ(off.cutQuads, 0u);
    renderer().setCompositing(true);
}

}  // namespace
