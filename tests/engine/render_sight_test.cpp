// Seen means drawn on top: a node is seen at a point when the frame drawn without it differs
// there. Checked on a hand-made scene: covered, on top, hidden, under a hidden parent, looked for
// where it is not, under glass, looked through what covers it, and under a render texture the
// game draws into between checks; the game's own frame is left as it was.
#include <cstring>

#include "engine/RenderTexture.h"
#include "engine/Sight.h"
#include "engine/Sprite.h"
#include "render_fixture.h"

using namespace engine;
using namespace render_test;

namespace {

const Color4B kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 255, 0, 255}, kGrey{128, 128, 128, 255};

class SightTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        root = Node::create();
        root->addChild(Sprite::create(detailedBackdrop()))->setPosition(384, 512);
        under = place(solidPNG("red.png", 60, 60, kRed), {200, 300}, 1);
        cover = place(solidPNG("blue.png", 100, 100, kBlue), {200, 300}, 2);
        top = place(solidPNG("green.png", 40, 40, kGreen), {500, 700}, 3);
        glass = place(solidPNG("glass.png", 80, 80, Color4B{255, 255, 255, 128}), {500, 700}, 4);
        group = root->addChild(Node::create(), 5);
        inGroup = group->addChild(Sprite::create(solidPNG("grey.png", 30, 30, kGrey)));
        inGroup->setPosition(600, 200);
        sight = Sight::createBeside(renderer());
        ASSERT_NE(sight, nullptr);
    }
    void TearDown() override {
        sight.reset();
        root.reset();
        RenderTest::TearDown();
    }
    Sprite* place(const std::string& picture, Vec2 at, int z) {
        Sprite* s = root->addChild(Sprite::create(picture), z);
        s->setPosition(at);
        return s;
    }
    bool seen(Node* node, Vec2 at) { return sight->seenAt(*root, *node, at); }

    std::unique_ptr<Node> root;
    Sprite *under = nullptr, *cover = nullptr, *top = nullptr, *glass = nullptr, *inGroup = nullptr;
    Node* group = nullptr;
    std::unique_ptr<Sight> sight;
};

TEST_F(SightTest, OnlyWhatIsDrawnOnTopAtThePointIsSeen) {
    struct Case {
        const char* what;
        Node* node;
        Vec2 at;
        bool seen;
    };
    const Case cases[] = {
        {"a sprite under an opaque one", under, {200, 300}, false},
        {"the opaque one over it", cover, {200, 300}, true},
        {"a sprite under glass", top, {500, 700}, true},
        {"the glass", glass, {500, 700}, true},
        {"a sprite looked for away from where it is drawn", top, {500, 680 - Sight::kSquareRadius - 5}, false},
        {"a sprite whose edge is within reach of the point", top, {520 + Sight::kSquareRadius - 5, 700}, true},
        {"a sprite in a shown group", inGroup, {600, 200}, true},
        {"a sprite looked for outside the frame", top, {900, 700}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(seen(c.node, c.at), c.seen) << c.what;

    // Looking through the blue one, as through a hint's hand: what it covers shows.
    EXPECT_TRUE(sight->seenAt(*root, *under, {200, 300}, {cover}));
    EXPECT_TRUE(cover->isVisible());

    under->setLocalZOrder(10);
    EXPECT_TRUE(seen(under, {200, 300})) << "brought on top";
    EXPECT_FALSE(seen(cover, {200, 300})) << "now under it";
}

TEST_F(SightTest, HiddenNodesAndChildrenOfHiddenParentsAreNotSeenAndStayAsTheyWere) {
    top->setVisible(false);
    group->setVisible(false);
    EXPECT_FALSE(seen(top, {500, 700}));
    EXPECT_FALSE(seen(inGroup, {600, 200}));
    EXPECT_FALSE(top->isVisible());
    EXPECT_FALSE(group->isVisible());
    EXPECT_TRUE(inGroup->isVisible());

    // A node that is not in the scene's tree is nowhere in its frame.
    auto stray = Sprite::create("green.png");
    stray->setPosition(100, 900);
    EXPECT_FALSE(seen(stray.get(), {100, 900}));

    // A seen node is shown again after the frame drawn without it.
    EXPECT_TRUE(seen(cover, {200, 300}));
    EXPECT_TRUE(cover->isVisible());
}

// The game draws into a render texture without the check's compositor knowing: what a check
// compares must be the texture as it is now, also where the last check did not look.
TEST_F(SightTest, ARenderTextureTheGameDrawsIntoBetweenChecksIsSeenAsItIsNow) {
    auto* sheet = root->addChild(RenderTexture::create(768, 1024), 20);
    sheet->setPosition(384, 512);
    sheet->beginWithClear(1, 1, 1, 1);
    sheet->end();
    EXPECT_TRUE(seen(sheet, {200, 300}));
    EXPECT_FALSE(seen(top, {500, 700})) << "under an opaque sheet";

    // Painted red where the last check did not look; still opaque, so still on top of all.
    auto paint = Sprite::create("red.png");
    paint->setPosition(200, 300);
    sheet->drawNode(*paint);
    EXPECT_FALSE(seen(cover, {200, 300})) << "still under the painted sheet";
    EXPECT_TRUE(seen(sheet, {200, 300}));

    // A hole scratched there: the blue one shows through it.
    auto stamp = Sprite::create(solidPNG("stamp.png", 140, 140, Color4B{0, 0, 0, 0}));
    stamp->setPosition(200, 300);
    stamp->setBlendFunc({BlendFactor::DstColor, BlendFactor::Zero});
    sheet->drawNode(*stamp);
    EXPECT_FALSE(seen(under, {200, 300})) << "still under the blue one";
    EXPECT_TRUE(seen(cover, {200, 300})) << "through the hole";
    EXPECT_FALSE(seen(sheet, {200, 300})) << "where it has a hole";
    EXPECT_TRUE(seen(sheet, {500, 700}));
}

TEST_F(SightTest, TheGamesFrameAndItsDamageAreLeftAsTheyWere) {
    const std::vector<uint8_t> before = drawFrame(*root);
    ASSERT_TRUE(seen(top, {500, 700}));
    ASSERT_FALSE(seen(under, {200, 300}));
    EXPECT_TRUE(renderer().readFramePixels() == before);
    // Nothing in the scene changed since the game's last frame: its next one draws nothing.
    drawFrame(*root);
    EXPECT_EQ(renderer().lastFrameStats().boxes, 0u);
}

TEST_F(SightTest, TheFrameWithoutNodesIsTheFrameDrawnWithThemHidden) {
    const std::vector<uint8_t> without = sight->frameWithout(*root, {cover, glass, cover});
    EXPECT_TRUE(cover->isVisible());
    EXPECT_TRUE(glass->isVisible());
    cover->setVisible(false);
    glass->setVisible(false);
    const std::vector<uint8_t> hidden = drawFrame(*root);
    ASSERT_EQ(without.size(), hidden.size());
    EXPECT_EQ(std::memcmp(without.data(), hidden.data(), hidden.size()), 0);
    EXPECT_TRUE(near(designPixel(without, 200, 300), kRed)) << str(designPixel(without, 200, 300));
}

}  // namespace
