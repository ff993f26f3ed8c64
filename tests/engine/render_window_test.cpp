// The window around the frame: the frame fitted whole and unstretched, and the margins the
// background's edge going on, shaded, never black, following the background when it changes.
#include "engine/Sprite.h"
#include "engine/render/Backdrop.h"
#include "render_fixture.h"

using namespace engine;
using namespace render_test;

namespace {

// The background's quarters, so that each margin has colours of its own to continue.
const Color4B kUpperLeft{200, 150, 100, 255}, kUpperRight{120, 200, 90, 255}, kLowerLeft{60, 90, 160, 255},
    kLowerRight{180, 80, 140, 255};
const Color4B kDisc{250, 250, 250, 255};

Color4B shaded(Color4B c, uint8_t shade) {
    auto f = [shade](uint8_t v) { return uint8_t(int(v) * shade / 255); };
    return {f(c.r), f(c.g), f(c.b), 255};
}

class WindowPicture : public RenderTest {
protected:
    // A background of four quarters, and a disc on it.
    std::unique_ptr<Node> room() {
        auto root = Node::create();
        const std::string quarters = writePNG("quarters.png", 768, 1024, [](int x, int y) {
            return y < 512 ? (x < 384 ? kUpperLeft : kUpperRight) : (x < 384 ? kLowerLeft : kLowerRight);
        });
        background = root->addChild(Sprite::create(quarters));
        background->setPosition(384, 512);
        const std::string disc = writePNG("disc.png", 200, 200, [](int x, int y) {
            const float dx = float(x) - 99.5f, dy = float(y) - 99.5f;
            return dx * dx + dy * dy < 100 * 100 ? kDisc : Color4B{0, 0, 0, 0};
        });
        root->addChild(Sprite::create(disc))->setPosition(384, 700);
        return root;
    }

    // The window's pixels after drawing `root` as the frame.
    std::vector<uint8_t> window(Node& root, int width, int height) {
        drawFrame(root);
        return renderer().readWindowPixels(width, height);
    }

    Sprite* background = nullptr;
};

// The longest run of disc pixels along a row or a column through (x, y) of the window.
int discRun(const std::vector<uint8_t>& px, int width, int x, int y, bool alongRow) {
    int run = 0, best = 0;
    for (int i = 0; i < (alongRow ? width : int(px.size() / 4 / size_t(width))); ++i) {
        const Color4B c = alongRow ? pixelAt(px, i, y, width) : pixelAt(px, x, i, width);
        run = near(c, kDisc, 8) ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best;
}

}  // namespace

TEST_F(WindowPicture, TheFrameKeepsItsProportionsAndTheMarginsContinueTheBackgroundsEdge) {
    auto root = room();
    struct Case {
        int width, height;
    };
    for (const Case& c : {Case{1920, 1080}, Case{1280, 1024}, Case{576, 768}, Case{480, 900}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const std::vector<uint8_t> px = window(*root, c.width, c.height);
        ASSERT_EQ(px.size(), size_t(c.width) * size_t(c.height) * 4);
        const FrameFit fit = fitFrame(Size(768, 1024), Size(float(c.width), float(c.height)));
        const float scale = fit.width / 768;

        // Round stays round, at the fit's scale, where the fit puts it.
        const int cx = int(fit.x + 384 * scale), cy = int(fit.y + (1024 - 700) * scale);
        const int across = discRun(px, c.width, cx, cy, true), down = discRun(px, c.width, cx, cy, false);
        EXPECT_NEAR(across, 200 * scale, 2);
        EXPECT_NEAR(down, across, 1) << "the disc is drawn " << across << " wide and " << down << " tall";

        // No pixel of the window is black.
        int black = 0;
        for (size_t i = 0; i < px.size(); i += 4) black += px[i] + px[i + 1] + px[i + 2] < 60;
        EXPECT_EQ(black, 0) << "dark pixels in the window";

        // Each margin goes on in the colour of the background's edge beside it, shaded, darker
        // towards the window's edge. Rows and columns well inside a quarter, away from the blur
        // across the quarters' borders.
        const auto expectMargin = [&](int x, int y, Color4B background, uint8_t shade) {
            const Color4B got = pixelAt(px, x, y, c.width);
            EXPECT_TRUE(near(got, shaded(background, shade), 4))
                << "at " << x << "," << y << ": " << str(got) << ", not " << str(shaded(background, shade));
        };
        const int upper = int(fit.y + 200 * scale), lower = int(fit.y + 824 * scale);
        const int leftish = int(fit.x + 150 * scale), rightish = int(fit.x + 618 * scale);
        if (fit.x >= 1) {
            const int inLeft = int(fit.x) - 1, inRight = int(fit.x + fit.width);
            expectMargin(inLeft, upper, kUpperLeft, Backdrop::kShade);
            expectMargin(inLeft, lower, kLowerLeft, Backdrop::kShade);
            expectMargin(inRight, upper, kUpperRight, Backdrop::kShade);
            expectMargin(inRight, lower, kLowerRight, Backdrop::kShade);
            expectMargin(0, upper, kUpperLeft, Backdrop::kOuterShade);
            expectMargin(c.width - 1, lower, kLowerRight, Backdrop::kOuterShade);
        }
        if (fit.y >= 1) {
            const int above = int(fit.y) - 1, below = int(fit.y + fit.height);
            expectMargin(leftish, above, kUpperLeft, Backdrop::kShade);
            expectMargin(rightish, above, kUpperRight, Backdrop::kShade);
            expectMargin(leftish, below, kLowerLeft, Backdrop::kShade);
            expectMargin(rightish, below, kLowerRight, Backdrop::kShade);
            expectMargin(leftish, 0, kUpperLeft, Backdrop::kOuterShade);
            expectMargin(rightish, c.height - 1, kLowerRight, Backdrop::kOuterShade);
        }
    }
}

// A new background (the photo level's backdrops) takes the margins with it at once; a
// background drawn in pieces, none of which covers the frame, is continued from the frame itself.
TEST_F(WindowPicture, TheMarginsFollowTheBackground) {
    auto root = room();
    const auto leftMargin = [&] {
        const std::vector<uint8_t> px = window(*root, 1280, 1024);
        return pixelAt(px, 255, 100, 1280);
    };
    EXPECT_TRUE(near(leftMargin(), shaded(kUpperLeft, Backdrop::kShade), 4)) << str(leftMargin());

    const Color4B green{40, 220, 60, 255};
    background->setTexture(solidPNG("green.png", 768, 1024, green));
    EXPECT_TRUE(near(leftMargin(), shaded(green, Backdrop::kShade), 4)) << str(leftMargin());

    // Two halves side by side instead of one picture.
    background->setVisible(false);
    const Color4B violet{150, 60, 200, 255};
    root->addChild(Sprite::create(solidPNG("left.png", 384, 1024, violet)))->setPosition(192, 512);
    root->addChild(Sprite::create(solidPNG("right.png", 384, 1024, green)))->setPosition(576, 512);
    EXPECT_TRUE(near(leftMargin(), shaded(violet, Backdrop::kShade), 4)) << str(leftMargin());
}
