// A picture is uploaded only once a pixel of it reaches the frame: one wholly under opaque
// pictures drawn after it (a map under its loading card) is neither drawn nor uploaded until it
// shows, and an opaque picture tinted black (a popup's dimmer) is drawn as plain black, never
// uploaded nor decoded. The frame is what drawing every quad whole gives.
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "engine/Sprite.h"
#include "render_fixture.h"

using namespace engine;
using namespace render_test;
namespace fs = std::filesystem;

namespace {

class UploadWhenDrawn : public RenderTest {
protected:
    void TearDown() override {
        root_.reset();
        RenderTest::TearDown();
    }

    // A room with a loading card over most of it: under the card a detailed map and a
    // see-through piece, wholly hidden; a badge half above the card's top edge, half hidden.
    void buildRoom() {
        root_.reset();
        TextureCache::getInstance().removeAllTextures();
        root_ = Node::create();
        map_ = add(writePNG("map.png", 600, 700,
                            [](int x, int y) {
                                return Color4B{uint8_t(x / 3), uint8_t(y / 3), uint8_t((x + y) % 256), 255};
                            }),
                   {384, 450});
        piece_ = add(writePNG("piece.png", 120, 90,
                              [](int x, int y) {
                                  return Color4B{uint8_t(2 * x), 180, uint8_t(2 * y), uint8_t(x < 60 ? 255 : 140)};
                              }),
                     {200, 300});
        badge_ = add(solidPNG("badge.png", 100, 100, {250, 200, 40, 255}), {700, 900});
        card_ = add(solidPNG("card.png", 768, 900, {30, 60, 200, 255}), {384, 450});
    }
    Sprite* add(const std::string& name, Vec2 at) {
        Sprite* s = root_->addChild(Sprite::create(name));
        s->setPosition(at.x, at.y);
        return s;
    }
    static bool uploaded(const Sprite* s) { return s->getTexture()->currentGpuTexture() != nullptr; }

    void frame() {
        renderer().beginFrame();
        root_->visit(renderer(), Affine::identity());
        renderer().endFrame();
    }
    // The frame drawn with every quad whole (which uploads every picture drawn).
    std::vector<uint8_t> drawnWhole() {
        renderer().setCompositing(false);
        std::vector<uint8_t> whole = drawFrame(*root_);
        renderer().setCompositing(true);
        return whole;
    }

    std::unique_ptr<Node> root_;
    Sprite *map_ = nullptr, *piece_ = nullptr, *badge_ = nullptr, *card_ = nullptr;
};

TEST_F(UploadWhenDrawn, PicturesWhollyHiddenAreNeitherDrawnNorUploaded) {
    buildRoom();
    const uint64_t uploadsBefore = renderer().pictureUploads();
    for (int f = 0; f < 3; ++f) frame();
    EXPECT_FALSE(uploaded(map_));
    EXPECT_FALSE(uploaded(piece_));
    EXPECT_TRUE(uploaded(card_));
    EXPECT_TRUE(uploaded(badge_)) << "half of it shows";
    EXPECT_EQ(renderer().pictureUploads() - uploadsBefore, 2u);
    EXPECT_TRUE(renderer().readFramePixels() == drawnWhole());
}

// However the card stops hiding the map, the frame that shows it uploads what it shows.
TEST_F(UploadWhenDrawn, AHiddenPictureUploadsWhenItShows) {
    struct Case {
        const char* what;
        std::function<void(Sprite& card)> uncover;
        uint64_t budget;  // the frame budget while it is uncovered
        bool pieceShows;
    };
    const Case cases[] = {
        {"the card scaled to nothing", [](Sprite& c) { c.setScale(0); }, Renderer::kFrameBudgetPixels, true},
        {"the card hidden", [](Sprite& c) { c.setVisible(false); }, Renderer::kFrameBudgetPixels, true},
        {"the card faded", [](Sprite& c) { c.setOpacity(200); }, Renderer::kFrameBudgetPixels, true},
        {"the card slid to the right", [](Sprite& c) { c.setPosition(384 + 100, 450); }, Renderer::kFrameBudgetPixels,
         false},
        {"the card gone, a small budget", [](Sprite& c) { c.setVisible(false); }, 100 * 1000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        buildRoom();
        // Shown whole first, so that the frame that uncovers the map starts a picture of its own.
        for (int f = 0; f < 2 || !renderer().isPictureComplete(); ++f) {
            ASSERT_LT(f, 10);
            frame();
        }
        frame();
        ASSERT_FALSE(uploaded(map_));
        ASSERT_FALSE(uploaded(piece_));

        c.uncover(*card_);
        renderer().setFrameBudget(c.budget);
        int frames = 0;
        do {
            frame();
            ++frames;
        } while (!renderer().isPictureComplete() && frames < 10);
        renderer().setFrameBudget(Renderer::kFrameBudgetPixels);
        EXPECT_LE(frames, Renderer::kMostFramesPerPicture);
        if (c.budget < Renderer::kFrameBudgetPixels) {
            EXPECT_GT(frames, 1) << "the map's upload counts in the frame's budget";
        }
        EXPECT_TRUE(uploaded(map_));
        EXPECT_EQ(uploaded(piece_), c.pieceShows);
        EXPECT_TRUE(renderer().readFramePixels() == drawnWhole());
    }
}

// The dimmer of the game's popups: its own picture, an opaque one from the asset build, tinted
// black over a detailed room.
TEST_F(UploadWhenDrawn, AnOpaquePictureTintedBlackIsDrawnAsPlainBlack) {
    const std::string kBuilt = std::string(ORVANDEL_TEST_RESOURCES) + "/";
    const std::string dimmer = "MS_BG.png";
    std::string line;
    {
        std::ifstream table(kBuilt + TextureCache::kPictureTable);
        for (std::string l; std::getline(table, l);)
            if (l.rfind(dimmer + "\t", 0) == 0) line = l + "\n";
    }
    ASSERT_FALSE(line.empty()) << dimmer << " is not in the built picture table";

    struct Case {
        const char* what;
        Color3B tint;
        uint8_t opacity;
        BlendFunc blend;
        float rotation;
        bool plain;  // drawn without the picture
    };
    const Case cases[] = {
        {"a dimmer", Color3B::BLACK, 150, BlendFunc::ALPHA_PREMULTIPLIED, 0, true},
        {"black at full opacity", Color3B::BLACK, 255, BlendFunc::ALPHA_PREMULTIPLIED, 0, true},
        {"added", Color3B::BLACK, 180, BlendFunc::ADDITIVE, 0, true},
        {"turned", Color3B::BLACK, 150, BlendFunc::ALPHA_PREMULTIPLIED, 17, true},
        {"tinted dark red", Color3B{40, 0, 0}, 150, BlendFunc::ALPHA_PREMULTIPLIED, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        root_.reset();
        TextureCache::getInstance().removeAllTextures();
        writeFile(TextureCache::kPictureTable, line);
        fs::copy_file(kBuilt + dimmer, dir_ + "/" + dimmer, fs::copy_options::overwrite_existing);
        fs::copy_file(kBuilt + dimmer + ".premul", dir_ + "/" + dimmer + ".premul",
                      fs::copy_options::overwrite_existing);
        root_ = Node::create();
        root_->addChild(Sprite::create(detailedBackdrop()))->setPosition(384, 512);
        Sprite* dim = root_->addChild(Sprite::create(dimmer));
        ASSERT_NE(dim, nullptr);
        dim->setPosition(384, 512);
        dim->setColor(c.tint);
        dim->setOpacity(c.opacity);
        dim->setBlendFunc(c.blend);
        dim->setRotation(c.rotation);

        const uint64_t decodesBefore = TextureCache::backgroundDecodes();
        for (int f = 0; f < 2; ++f) frame();
        EXPECT_EQ(uploaded(dim), !c.plain);
        if (c.plain) {
            EXPECT_EQ(TextureCache::backgroundDecodes(), decodesBefore) << "decoded for nothing";
        }
        EXPECT_TRUE(renderer().readFramePixels() == drawnWhole());
    }
}

}  // namespace
