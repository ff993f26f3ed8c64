// A picture too costly for one frame is drawn over the next ones: the window shows only
// complete pictures meanwhile, and whoever reads the frame gets the complete one.
#include <algorithm>
#include <memory>
#include <vector>

#include "engine/RenderTexture.h"
#include "engine/Sprite.h"
#include "engine/render/Backend.h"
#include "render_fixture.h"

using namespace engine;
using namespace render_test;

namespace {

// A window that remembers what it was shown: at each present, the pixels of the frame texture
// just drawn into it. Everything else goes to the headless backend beneath.
class RecordingWindow final : public RenderBackend {
public:
    explicit RecordingWindow(RenderBackend& inner) : inner_(inner) {}

    std::vector<std::vector<uint8_t>> presented;

    GpuTexture* createTexture(int w, int h, bool target) override { return inner_.createTexture(w, h, target); }
    void uploadRows(GpuTexture* t, int y, int rows, const uint8_t* px, size_t pitch) override {
        inner_.uploadRows(t, y, rows, px, pitch);
    }
    void destroyTexture(GpuTexture* t) override { inner_.destroyTexture(t); }
    void setTarget(GpuTexture* target) override {
        target_ = target;
        inner_.setTarget(target);
    }
    void setClip(const PixelBox* box) override { inner_.setClip(box); }
    void fill(const PixelBox* box, Color4B c) override { inner_.fill(box, c); }
    void drawBatch(GpuTexture* t, const BatchStyle& style, const QuadVertex* v, size_t n) override {
        if (!target_) shown_ = t;  // the window is drawn from the frame texture
        inner_.drawBatch(t, style, v, n);
    }
    bool readPixels(GpuTexture* t, int w, int h, uint8_t* out) override { return inner_.readPixels(t, w, h, out); }
    void present() override {
        std::vector<uint8_t> px(size_t(Renderer::kFrameWidth) * Renderer::kFrameHeight * 4);
        EXPECT_TRUE(shown_ && inner_.readPixels(shown_, Renderer::kFrameWidth, Renderer::kFrameHeight, px.data()));
        presented.push_back(std::move(px));
    }
    // Exactly the frame's size: the frame fills the window, no margins.
    void windowSize(int& w, int& h) const override { w = Renderer::kFrameWidth, h = Renderer::kFrameHeight; }
    void finish() override { inner_.finish(); }
    void releaseDestroyed() override { inner_.releaseDestroyed(); }
    bool hasWindow() const override { return true; }

private:
    RenderBackend& inner_;
    GpuTexture* target_ = nullptr;
    GpuTexture* shown_ = nullptr;
};

class PictureSpread : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        Director& director = Director::getInstance();
        headless_ = director.takeRenderer();
        auto window = std::make_shared<RecordingWindow>(headless_->backend());
        window_ = window.get();
        director.setRenderer(Renderer::createOver(window));
        ASSERT_NE(director.getRenderer(), nullptr);
        reference_ = Renderer::createBeside(renderer());

        // A plain room, cheap to draw, and a heavy one: layers of see-through detail over the
        // whole frame, several frames' worth of pixels to fill, which no occlusion can skip.
        plain_ = Node::create();
        plain_->addChild(Sprite::create(solidPNG("plain.png", 768, 1024, {40, 90, 140, 255})))->setPosition(384, 512);
        heavy_ = Node::create();
        heavy_->addChild(Sprite::create(detailedBackdrop()))->setPosition(384, 512);
        for (int i = 0; i < kVeils; ++i) {
            const std::string veil = writePNG("veil" + std::to_string(i) + ".png", 768, 1024, [i](int x, int y) {
                return Color4B{uint8_t((x * (i + 1)) % 256), uint8_t((y + 40 * i) % 256), uint8_t(60 * i), 96};
            });
            heavy_->addChild(Sprite::create(veil))->setPosition(384, 512);
        }
        mover_ = heavy_->addChild(Sprite::create(solidPNG("mover.png", 60, 60, {250, 240, 20, 255})));
        mover_->setPosition(100, 100);
    }
    void TearDown() override {
        plain_.reset();
        heavy_.reset();
        reference_.reset();
        RenderTest::TearDown();
        headless_.reset();
    }

    // One frame of the game's renderer.
    void frame(Node& root) {
        renderer().beginFrame();
        root.visit(renderer(), Affine::identity());
        renderer().endFrame();
    }
    // `root` drawn whole at once, beside the game's renderer.
    std::vector<uint8_t> complete(Node& root) {
        reference_->forgetPastFrames();
        reference_->beginFrame();
        root.visit(*reference_, Affine::identity());
        reference_->endFrame();
        return reference_->readFramePixels();
    }
    // The plain room, shown and settled in the window.
    void showPlain() {
        for (int i = 0; i < 4; ++i) frame(*plain_);
        ASSERT_TRUE(renderer().isPictureComplete());
        window_->presented.clear();
    }

    static constexpr int kVeils = 5;
    std::unique_ptr<Renderer> headless_, reference_;
    RecordingWindow* window_ = nullptr;
    std::unique_ptr<Node> plain_, heavy_;
    Sprite* mover_ = nullptr;
};

// The heavy room replaces the plain one (a switch), or is exposed and must be shown at once,
// while a small sprite moves in it every frame. Each present must show one whole frame's state:
// the plain room, or the heavy room with the sprite where it was in that frame.
TEST_F(PictureSpread, TheWindowIsShownOnlyCompletePictures) {
    struct Case {
        const char* what;
        bool moves;          // the sprite moves every frame
        int exposedAtFrame;  // the window asks to be shown again before this frame (0: never)
    };
    const Case cases[] = {
        {"a still heavy room", false, 0},
        {"a sprite moving in it", true, 0},
        {"the window exposed halfway", true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mover_->setPosition(100, 100);
        showPlain();
        const std::vector<uint8_t> plain = renderer().readFramePixels();
        const uint64_t filledBefore = renderer().filledPixels();
        int framesToFirstPresent = 0;
        for (int f = 1; f <= 6; ++f) {
            if (c.moves) mover_->setPosition(100 + 30 * float(f), 100 + 20 * float(f));
            if (f == c.exposedAtFrame) renderer().presentAgain();
            const size_t before = window_->presented.size();
            frame(*heavy_);
            if (window_->presented.size() == before) continue;
            if (framesToFirstPresent == 0) framesToFirstPresent = f;
            ASSERT_EQ(window_->presented.size(), before + 1);
            // Only now does the reference draw: the frame's state is what the scene holds.
            EXPECT_TRUE(window_->presented.back() == complete(*heavy_)) << "frame " << f << " presented a mix";
            EXPECT_FALSE(window_->presented.back() == plain);
        }
        ASSERT_GT(framesToFirstPresent, 0) << "the heavy room was never shown";
        if (c.exposedAtFrame) {
            EXPECT_EQ(framesToFirstPresent, c.exposedAtFrame) << "an exposed window waits for nothing";
        } else {
            EXPECT_GT(framesToFirstPresent, 1) << "the whole heavy frame was drawn in one frame";
            EXPECT_LE(framesToFirstPresent, Renderer::kMostFramesPerPicture);
        }
        // Spread, not multiplied: six frames of it fill about what six frames of the room cost.
        const uint64_t room = (kVeils + 2) * uint64_t(768 * 1024);
        EXPECT_LT(renderer().filledPixels() - filledBefore, 3 * room);
    }
}

// A new screen's first picture: the window keeps the old screen a few frames more, so even one
// of several frames' worth is spread with no frame far over the budget, the switch's own frame
// (which built and let go of scenes) drawing half of it. Any other picture is complete by its
// third frame, whatever that one costs.
TEST_F(PictureSpread, ANewScreensFirstPictureTakesMoreFramesNoneOverTheBudget) {
    const uint64_t budget = uint64_t(Renderer::kFrameWidth) * Renderer::kFrameHeight;
    renderer().setFrameBudget(budget);
    // A frame may end a band past the budget, or draw a rest of half the budget with it.
    const uint64_t band = uint64_t(32) * Renderer::kFrameWidth * (kVeils + 2);
    for (const bool newScreen : {false, true}) {
        SCOPED_TRACE(newScreen ? "a new screen" : "a change on the same screen");
        showPlain();
        if (newScreen) renderer().startNewScreen();
        std::vector<uint64_t> fills;
        while (window_->presented.empty() && fills.size() < 12) {
            const uint64_t before = renderer().filledPixels();
            frame(*heavy_);
            fills.push_back(renderer().filledPixels() - before);
        }
        ASSERT_EQ(window_->presented.size(), 1u);
        EXPECT_TRUE(window_->presented.back() == complete(*heavy_)) << "a mix presented";
        const uint64_t most = *std::max_element(fills.begin(), fills.end());
        if (newScreen) {
            EXPECT_LE(fills.front(), budget / 2 + band);
            EXPECT_LE(most, budget + budget / 2 + band);
            EXPECT_GT(fills.size(), size_t(Renderer::kMostFramesPerPicture));
            EXPECT_LE(fills.size(), size_t(Renderer::kMostFramesForANewScreen));
        } else {
            EXPECT_EQ(fills.size(), size_t(Renderer::kMostFramesPerPicture));
            EXPECT_GT(most, 2 * budget) << "the room is cheaper than this test needs";
        }
    }
}

// Read back at any frame of the spread (a shot, a capture), the frame is the complete picture,
// also when a picture the waiting part draws is let go before the read.
TEST_F(PictureSpread, AReadAtAnyFrameGetsTheCompletePicture) {
    for (int frames = 1; frames <= Renderer::kMostFramesPerPicture; ++frames) {
        for (const bool dropLayer : {false, true}) {
            SCOPED_TRACE(std::to_string(frames) + (dropLayer ? " frames, a layer let go" : " frames"));
            auto layer = Texture2D::createWithPixels(Image::filled(768, 1024, 200, 30, 30, 128));
            ASSERT_NE(layer, nullptr);
            Sprite* top = heavy_->addChild(Sprite::createWithTexture(layer));
            top->setPosition(384, 512);
            showPlain();
            const std::vector<uint8_t> expected = complete(*heavy_);
            for (int f = 0; f < frames; ++f) frame(*heavy_);
            const bool waiting = !renderer().isPictureComplete();
            if (frames == 1) {
                EXPECT_TRUE(waiting) << "nothing left to finish: no spread";
            }
            top->removeFromParent();
            if (dropLayer) {
                layer.reset();
                Node::releaseDetached();
            }
            EXPECT_TRUE(renderer().readFramePixels() == expected);
            EXPECT_TRUE(renderer().isPictureComplete());
            // Finished for the read, it waits for the next frame to be shown, like any other.
            if (waiting) {
                EXPECT_TRUE(window_->presented.empty());
            }
            Node::releaseDetached();
        }
    }
}

// A scratch-off layer: a render texture over a room, a snapshot drawn into it between frames
// (more than a frame's budget, so its frame draws none of the new picture), then a stroke into
// it before each frame. Each present must show one moment whole; a read between a stroke and
// the next frame gets the last frame's picture, without the stroke; and no frame pays for the
// rest of the last picture in a stroke on top of its own drawing.
TEST_F(PictureSpread, StrokesIntoAShownRenderTextureKeepEachFrameWithinItsBudget) {
    struct Case {
        const char* what;
        bool snapshotEveryFrame;  // a snapshot before every frame instead of strokes
        int readAfterStrokeAt;    // the frame read between the stroke before this frame and it (0: none)
    };
    // The budget this room is sized for: a whole frame's pixels.
    const uint64_t budget = uint64_t(Renderer::kFrameWidth) * Renderer::kFrameHeight;
    renderer().setFrameBudget(budget);
    const Case cases[] = {
        {"strokes after a snapshot", false, 0},
        {"the frame read after a stroke", false, 2},
        {"a snapshot before every frame", true, 0},
    };
    const std::string veilFile = writePNG("scratch-veil.png", 768, 1024, [](int x, int y) {
        return Color4B{uint8_t(x % 256), uint8_t(y % 256), 90, 160};
    });
    const std::string awning = writePNG("scratch-awning.png", 768, 620, [](int x, int y) {
        return Color4B{200, uint8_t((x + y) % 256), 40, 120};
    });
    const Color4B stampColor{250, 30, 30, 255};
    const std::string stampFile = solidPNG("stamp.png", 40, 40, stampColor);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A room that costs more than two frames' worth once the layer holds a see-through
        // snapshot: the snapshot's frame draws none of it, and two frames cannot draw it all.
        auto room = Node::create();
        room->addChild(Sprite::create(detailedBackdrop()))->setPosition(384, 512);
        room->addChild(Sprite::create(awning))->setPosition(384, 1024 - 310);
        RenderTexture* layer = room->addChild(RenderTexture::create(768, 1024));
        layer->setPosition(384, 512);
        auto veil = Sprite::create(veilFile);
        veil->setPosition(384, 512);
        auto stamp = Sprite::create(stampFile);
        for (int i = 0; i < 4; ++i) frame(*room);
        ASSERT_TRUE(renderer().isPictureComplete());
        window_->presented.clear();

        std::vector<uint8_t> lastPicture = complete(*room);
        int firstPresent = 0;
        Vec2 lastStamp;
        for (int f = 1; f <= 6; ++f) {
            const uint64_t filledBefore = renderer().filledPixels();
            if (f == 1 || c.snapshotEveryFrame) {
                layer->beginWithClear(0.1f, 0.1f, 0.3f, 0.5f);
                layer->drawNode(*veil);
                layer->end();
            } else {
                lastStamp = Vec2(150 + 60 * float(f), 300);
                stamp->setPosition(lastStamp);
                layer->drawNode(*stamp);
            }
            if (f == c.readAfterStrokeAt) {
                EXPECT_TRUE(renderer().readFramePixels() == lastPicture) << "the read showed the stroke early";
            }
            const size_t presentsBefore = window_->presented.size();
            frame(*room);
            const uint64_t filled = renderer().filledPixels() - filledBefore;
            if (!c.snapshotEveryFrame && f != c.readAfterStrokeAt) {
                EXPECT_LE(filled, budget * 3 / 2) << "frame " << f << " drew too much";
            }
            lastPicture = complete(*room);
            if (window_->presented.size() == presentsBefore) continue;
            if (firstPresent == 0) firstPresent = f;
            EXPECT_TRUE(window_->presented.back() == lastPicture) << "frame " << f << " presented a mix";
        }
        ASSERT_GT(firstPresent, 0) << "the window was never shown a new picture";
        EXPECT_GT(firstPresent, 1) << "the snapshot's picture was not spread";
        EXPECT_LE(firstPresent, Renderer::kMostFramesPerPicture + 1) << "the picture waited too long";
        if (!c.snapshotEveryFrame) {
            // The strokes landed in the layer, not only in what the reference read back.
            const std::vector<uint8_t> pixels = layer->readPixels();
            const size_t at = (size_t(1024 - int(lastStamp.y)) * 768 + size_t(lastStamp.x)) * 4;
            EXPECT_EQ(pixels[at], stampColor.r);
            EXPECT_EQ(pixels[at + 3], stampColor.a);
        }
    }
}

// A host with time before the first frame draws the first screen once aside (so that a browser
// has compiled the drawing code): the game's renderer has still shown nothing, so that screen's
// first frame is drawn whole at once and presented, and finds every picture uploaded.
TEST_F(PictureSpread, ADrawAsideLeavesTheFirstFrameAsTheFirst) {
    Director::getInstance().drawOnceAside(*heavy_);
    EXPECT_TRUE(window_->presented.empty()) << "the draw aside reached the window";
    for (Node* child : heavy_->getChildren()) {
        auto* sprite = dynamic_cast<Sprite*>(child);
        ASSERT_NE(sprite, nullptr);
        EXPECT_NE(sprite->getTexture()->currentGpuTexture(), nullptr) << "a picture went with the renderer aside";
    }
    const uint64_t uploadsBefore = renderer().pictureUploads();
    frame(*heavy_);
    EXPECT_EQ(renderer().pictureUploads(), uploadsBefore);
    EXPECT_TRUE(renderer().isPictureComplete()) << "the first frame was spread as if one had been shown";
    ASSERT_EQ(window_->presented.size(), 1u);
    EXPECT_TRUE(window_->presented.back() == complete(*heavy_));
}

}  // namespace
