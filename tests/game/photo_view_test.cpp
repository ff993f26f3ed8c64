// The photo screen: the look rebuilt from the styling picks, backdrops, the camera and its busy
// second, the framed photo and its close button, a photo without the controls, a capture that
// fails, and fifty photos.
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/AdsBridge.h"
#include "core/GameState.h"
#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "game/seen_checks.h"
#include "kit/SettingPanel.h"
#include "platform/qa/Seen.h"
#include "platform/qa/TestHost.h"
#include "screens/photo/PhotoView.h"

using engine::Node;
using engine::Vec2;
using seen_checks::seenWhereTouched;

namespace {

// Where a tap on the picture hits the middle of `node`.
Vec2 tapPointOf(const Node* node) {
    const auto box = node->getBoundingBox();
    EXPECT_GT(box.size.width * box.size.height, 0) << node->getName() << " has no area (image missing?)";
    return node->getParent()->convertToWorldSpace({box.getMidX(), box.getMidY()});
}

int countNodes(const Node* node) {
    int n = 1;
    for (const Node* child : node->getChildren()) n += countNodes(child);
    return n;
}

// RGBA8 rows top to bottom, as stored.
struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    const uint8_t* at(int x, int row) const { return &px[(size_t(row) * size_t(w) + size_t(x)) * 4]; }
};

Picture loadPNG(const std::string& path) {
    Picture pic;
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) return pic;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    pic.w = s->w;
    pic.h = s->h;
    pic.px.resize(size_t(pic.w) * size_t(pic.h) * 4);
    for (int y = 0; y < pic.h; ++y)
        memcpy(&pic.px[size_t(y) * size_t(pic.w) * 4], static_cast<uint8_t*>(s->pixels) + y * s->pitch,
               size_t(pic.w) * 4);
    SDL_FreeSurface(s);
    return pic;
}

// Pixels of `a` and `b` that differ noticeably inside columns [x0, x1) and rows [r0, r1).
int differingPixels(const Picture& a, const Picture& b, int x0, int x1, int r0, int r1) {
    int n = 0;
    for (int r = r0; r < r1; ++r)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = a.at(x, r);
            const uint8_t* q = b.at(x, r);
            if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 24) ++n;
        }
    return n;
}

// Logic only: no renderer, so a capture reports failure (the failed-capture cases use that).
class PhotoViewTest : public ::testing::Test {
protected:
    explicit PhotoViewTest(qa::HostOptions options = {.renderer = false}) : host(std::move(options)) {}

    void SetUp() override { host.boot(); }

    PhotoView* open() {
        host.runScene(PhotoView::createScene());
        auto* photo = host.screenAs<PhotoView>();
        EXPECT_NE(photo, nullptr);
        host.frames(1);  // the touch listener is registered on the first frame
        return photo;
    }

    void tapNode(const Node* node) {
        const Vec2 p = tapPointOf(node);
        host.tap(p.x, p.y);
    }

    // The close button's place on the picture once the frame is full size (the frame layer's
    // space is then the screen's own).
    Vec2 closePoint(const PhotoView* photo) const {
        return photo->convertToWorldSpace(photo->frameCloseButton->getPosition());
    }

    int count(const std::string& call) const {
        const auto& j = host.journal();
        return int(std::count_if(j.begin(), j.end(), [&](const auto& c) { return c.call == call; }));
    }
    int played(const std::string& file) const {
        const auto& s = host.sounds();
        return int(std::count_if(s.begin(), s.end(), [&](const auto& e) { return e.file == file; }));
    }
    std::string capturePath() const { return engine::Files::getInstance().getWritablePath() + "screenshot.png"; }

    qa::TestHost host;
};

// With the renderer: real captures. Drawing the full-screen layers costs a lot on a software
// renderer, so waiting frames run with the scene hidden (nothing drawn, nothing else changes:
// hit tests ignore visibility) and `drawn(true)` is set only where a picture is looked at.
class PhotoCaptureTest : public PhotoViewTest {
protected:
    explicit PhotoCaptureTest(qa::HostOptions options = {}) : PhotoViewTest(std::move(options)) {}
    PhotoView* open() {
        PhotoView* photo = PhotoViewTest::open();
        drawn(false);
        return photo;
    }
    void drawn(bool on) { engine::Director::getInstance().getRunningScene()->setVisible(on); }
};

TEST_F(PhotoViewTest, RebuildsTheLookFromThePicksAndShowsGlassesAndStickerOnlyWhenApplied) {
    struct Case {
        bool goggles, sticker;
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << "goggles " << c.goggles << ", sticker " << c.sticker);
        Hair_var = 5;
        Beard_var = 9;
        Glass_var = 0;  // glasses and stickers are numbered from 0
        Sticker_var = 6;
        Shooes_var = 10;
        Dress_var = 3;
        isGogglesApplied = c.goggles;
        isStickerApplied = c.sticker;
        PhotoView* photo = open();
        EXPECT_EQ(photo->hairSprite->getImageName(), "Dressup_Hair5.png");
        EXPECT_EQ(photo->beardSprite->getImageName(), "Dressup_Beard9.png");
        EXPECT_EQ(photo->glassSprite->getImageName(), "Dressup_Glass0.png");
        EXPECT_EQ(photo->stickerSprite->getImageName(), "Dressup_Sticker6.png");
        EXPECT_EQ(photo->shoesSprite->getImageName(), "Dressup_Schooes10.png");
        EXPECT_EQ(photo->dressSprite->getImageName(), "Dressup_Dress3.png");
        EXPECT_EQ(photo->glassSprite->isVisible(), c.goggles);
        EXPECT_EQ(photo->stickerSprite->isVisible(), c.sticker);
        EXPECT_TRUE(photo->bodySprite->isVisible());
        EXPECT_TRUE(photo->hairSprite->isVisible());
    }
}

TEST_F(PhotoCaptureTest, ThePhotoHoldsTheGlassesAndTheStickerOnlyWhenApplied) {
    // The photo is the captured screen: compare it with the bare look where the glasses and the
    // sticker sit. Glass1 covers image rows 130-180 at x 333-466, Sticker1 rows 110-132 at
    // x 387-412; the 0.8 squeeze about 512 puts them at screen rows 206-246 and 190-208.
    Glass_var = 1;
    Sticker_var = 1;
    auto photoOf = [&](bool goggles, bool sticker) {
        isGogglesApplied = goggles;
        isStickerApplied = sticker;
        PhotoView* photo = open();
        drawn(true);
        tapNode(photo->cameraButton);
        EXPECT_NE(photo->photoSprite, nullptr);
        return loadPNG(capturePath());
    };
    const Picture bare = photoOf(false, false);
    ASSERT_EQ(bare.w, 768);
    struct Case {
        bool goggles, sticker;
    };
    for (const Case c : {Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << "goggles " << c.goggles << ", sticker " << c.sticker);
        const Picture shot = photoOf(c.goggles, c.sticker);
        ASSERT_EQ(shot.w, 768);
        const int glassPixels = differingPixels(bare, shot, 333, 467, 212, 246);
        const int stickerPixels = differingPixels(bare, shot, 387, 413, 190, 204);
        if (c.goggles)
            EXPECT_GT(glassPixels, 500);
        else
            EXPECT_EQ(glassPixels, 0);
        if (c.sticker)
            EXPECT_GT(stickerPixels, 50);
        else
            EXPECT_EQ(stickerPixels, 0);
    }
}

TEST_F(PhotoViewTest, BackdropButtonCyclesOneToFiveAndTheChoiceOutlivesTheVisit) {
    PhotoView* photo = open();
    EXPECT_EQ(photo->backdropSprite->getImageName(), "PhotoView_1.png");
    for (int expected : {2, 3, 4, 5, 1, 2, 3}) {
        tapNode(photo->galleryButton);
        EXPECT_EQ(BgNo, expected);
        EXPECT_EQ(photo->backdropSprite->getImageName(), "PhotoView_" + std::to_string(expected) + ".png");
    }
    EXPECT_EQ(played("click_btn.mp3"), 7);
    ASSERT_NE(host.node("backdropParticle"), nullptr);
    EXPECT_EQ(host.node("backdropParticle")->getLocalZOrder(), 100);

    photo = open();
    EXPECT_EQ(photo->backdropSprite->getImageName(), "PhotoView_3.png");
}

TEST_F(PhotoCaptureTest, CameraTapTakesOnePhotoAndIsDeafForItsBusySecond) {
    PhotoView* photo = open();
    const Vec2 camera = tapPointOf(photo->cameraButton);
    host.tap(camera.x, camera.y);
    ASSERT_NE(photo->photoSprite, nullptr);
    EXPECT_TRUE(photo->photoTaken);
    EXPECT_EQ(played("camera.mp3"), 1);
    EXPECT_EQ(count("save_to_gallery"), 1);
    EXPECT_EQ(host.journal().back().call, "save_to_gallery");
    EXPECT_EQ(host.journal().back().args, std::vector<std::string>{capturePath()});
    // Controls are back after the capture, the frame shows, and the log names the file.
    EXPECT_TRUE(photo->galleryButton->isVisible());
    EXPECT_TRUE(photo->cameraButton->isVisible());
    EXPECT_TRUE(photo->settingPanel->isVisible());
    EXPECT_TRUE(photo->frameSprite->isVisible());
    EXPECT_TRUE(photo->frameBackdrop->isVisible());
    const auto lines = host.logLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[orvandel] outputFile " + capturePath()), lines.end());

    // The photo: the top 91 % of the 768 × 1024 capture, scaled into the frame on a tall screen.
    const auto rect = photo->photoSprite->getTextureRect();
    EXPECT_FLOAT_EQ(rect.size.width, 768);
    EXPECT_FLOAT_EQ(rect.size.height, 0.91f * 1024);
    EXPECT_FLOAT_EQ(photo->photoSprite->getScaleX(), 640.0f / 768 - 0.11f);
    EXPECT_FLOAT_EQ(photo->photoSprite->getScaleY(), 800.0f / (0.91f * 1024) - 0.09f);
    EXPECT_EQ(photo->photoSprite->getPosition(), Vec2(399, 537));
    EXPECT_EQ(photo->photoSprite->getLocalZOrder(), 544);

    host.advance(0.4);
    const Vec2 close = closePoint(photo);
    host.tap(close.x, close.y);
    ASSERT_FALSE(photo->photoTaken);
    host.advance(0.3);  // 0.75 s after the camera tap: still busy
    host.tap(camera.x, camera.y);
    EXPECT_FALSE(photo->photoTaken);
    EXPECT_EQ(played("camera.mp3"), 1);
    EXPECT_EQ(count("save_to_gallery"), 1);

    host.advance(0.3);  // past the second
    host.tap(camera.x, camera.y);
    EXPECT_TRUE(photo->photoTaken);
    EXPECT_EQ(played("camera.mp3"), 2);
    EXPECT_EQ(count("save_to_gallery"), 2);
}

// The photo shows the backdrop and the look, not the controls over them: where the pause button
// stands, the saved file holds the pixels of the frame drawn without the controls.
TEST_F(PhotoCaptureTest, TheSavedPhotoHoldsNoPauseButton) {
    PhotoView* photo = open();
    drawn(true);
    Node* pause = photo->settingPanel->pauseButton;
    ASSERT_TRUE(seenWhereTouched(host, pause));
    ASSERT_TRUE(seenWhereTouched(host, photo->cameraButton));
    const Vec2 camera = tapPointOf(photo->cameraButton);
    host.down(camera.x, camera.y);
    host.frames(1);  // the capture is drawn and saved in this frame, and the controls come back
    ASSERT_NE(photo->photoSprite, nullptr);
    EXPECT_TRUE(seenWhereTouched(host, pause)) << "back once the photo is taken";

    const std::vector<uint8_t> bare =
        host.frameWithout({photo->settingPanel, photo->galleryButton, photo->cameraButton});
    const Picture saved = loadPNG(capturePath());
    ASSERT_EQ(saved.w, 768);
    ASSERT_EQ(saved.h, 1024);
    ASSERT_EQ(bare.size(), saved.px.size());
    const engine::Rect box = qa::pictureBox(pause);
    int compared = 0, differing = 0;
    for (int y = std::max(0, int(box.getMinY())); y < std::min(1024, int(box.getMaxY())); ++y)
        for (int x = std::max(0, int(box.getMinX())); x < std::min(768, int(box.getMaxX())); ++x) {
            const size_t at = (size_t(1023 - y) * 768 + size_t(x)) * 4;
            ++compared;
            differing += std::memcmp(&bare[at], &saved.px[at], 4) != 0;
        }
    EXPECT_GT(compared, 2000) << "the pause button's box";
    EXPECT_EQ(differing, 0) << "pixels of the saved photo, where the pause button stands, unlike the frame "
                               "drawn without the controls";
    host.up(camera.x, camera.y);
    host.frames(1);
}

TEST_F(PhotoCaptureTest, WhileAPhotoIsFramedOnlyTheCloseButtonReacts) {
    PhotoView* photo = open();
    tapNode(photo->cameraButton);
    host.advance(1.2);
    const int clicks = played("click_btn.mp3");
    tapNode(photo->galleryButton);
    tapNode(photo->cameraButton);
    EXPECT_EQ(BgNo, 1);
    EXPECT_EQ(played("camera.mp3"), 1);
    EXPECT_EQ(played("click_btn.mp3"), clicks);
}

TEST_F(PhotoCaptureTest, CloseButtonWorksOnlyOnceTheFrameHasFullyGrown) {
    PhotoView* photo = open();
    tapNode(photo->cameraButton);
    const Vec2 close = closePoint(photo);
    EXPECT_NEAR(close.x, 668, 0.01);
    EXPECT_NEAR(close.y, 512 + (962.58f - 512) * 0.8f, 0.01);

    // Growing: a tap where the close button is drawn at that moment does nothing.
    host.frames(14);  // a quarter second into the 0.3 s growth
    const float growing = photo->photoFrameLayer->getScaleX();
    ASSERT_GT(growing, 0.2f);
    ASSERT_LT(growing, 0.9f);
    const Vec2 drawnClose = photo->photoFrameLayer->convertToWorldSpace(photo->frameCloseButton->getPosition());
    host.tap(drawnClose.x, drawnClose.y);
    EXPECT_TRUE(photo->photoTaken);
    EXPECT_EQ(photo->photoFrameLayer->getNumberOfRunningActions(), 1);
    EXPECT_EQ(played("click_btn.mp3"), 1);  // the camera tap's only
    host.advance(0.1);
    ASSERT_EQ(photo->photoFrameLayer->getScaleX(), 1.0f);
    host.tap(close.x, close.y);
    EXPECT_FALSE(photo->photoTaken);
    EXPECT_EQ(photo->photoFrameLayer->getScaleX(), 0.0f);
    EXPECT_EQ(photo->photoFrameLayer->getScaleY(), 0.0f);
    EXPECT_EQ(played("click_btn.mp3"), 2);
}

TEST_F(PhotoCaptureTest, SecondPhotoShowsTheNewPictureNotTheFirst) {
    // A point of the framed photo where the backdrop shows (its sky, left of the character),
    // read off the drawn frame. Waits pass as single long frames.
    auto wait = [](float seconds) { engine::Director::getInstance().mainLoop(seconds); };
    const Vec2 inPhoto{160, 512 + (850 - 512) * 0.8f};
    const std::string firstShot = host.dataDir() + "/first.png", secondShot = host.dataDir() + "/second.png";
    PhotoView* photo = open();
    drawn(true);
    tapNode(photo->cameraButton);
    wait(0.35f);
    ASSERT_TRUE(host.shot(firstShot));
    const Vec2 close = closePoint(photo);
    host.tap(close.x, close.y);
    tapNode(photo->galleryButton);  // backdrop 2
    wait(1.0f);
    tapNode(photo->cameraButton);
    wait(0.35f);
    ASSERT_TRUE(host.shot(secondShot));

    const Picture first = loadPNG(firstShot), second = loadPNG(secondShot);
    ASSERT_EQ(first.w, 768);
    ASSERT_EQ(second.w, 768);
    const int x = int(inPhoto.x), row = 1023 - int(inPhoto.y);
    EXPECT_GT(differingPixels(first, second, x - 10, x + 10, row - 10, row + 10), 300);
}

TEST_F(PhotoCaptureTest, FiftyPhotosLeaveOnePhotoSpriteAndAFlatNodeCount) {
    // The waits (the frame growing, the camera's busy second) pass as single long frames:
    // the same virtual time, a fraction of the drawing.
    auto wait = [](float seconds) { engine::Director::getInstance().mainLoop(seconds); };
    PhotoView* photo = open();
    const Vec2 camera = tapPointOf(photo->cameraButton), close = closePoint(photo);
    host.tap(camera.x, camera.y);
    wait(0.35f);
    host.tap(close.x, close.y);
    ASSERT_FALSE(photo->photoTaken);
    const size_t frameChildren = photo->photoFrameLayer->getChildrenCount();
    const int nodes = countNodes(photo);
    for (int i = 1; i < 50; ++i) {
        wait(0.7f);  // the camera's busy second is over
        host.tap(camera.x, camera.y);
        wait(0.35f);
        host.tap(close.x, close.y);
    }
    EXPECT_FALSE(photo->photoTaken);
    EXPECT_EQ(count("save_to_gallery"), 50);
    EXPECT_EQ(frameChildren, 4u);  // backdrop, frame, close button, one photo
    EXPECT_EQ(photo->photoFrameLayer->getChildrenCount(), frameChildren);
    EXPECT_EQ(countNodes(photo), nodes);
    int photos = 0;
    for (const Node* child : photo->photoFrameLayer->getChildren()) photos += child->getName() == "photoSprite";
    EXPECT_EQ(photos, 1);
}

TEST_F(PhotoCaptureTest, AResultArrivingAfterTheSceneChangedIsDropped) {
    PhotoView* photo = open();
    const Vec2 camera = tapPointOf(photo->cameraButton);
    // The camera tap and a scene change in one frame: the capture's answer comes after the
    // screen is gone.
    host.down(camera.x, camera.y);
    engine::Director::getInstance().replaceScene(engine::Scene::create());
    host.frames(2);
    EXPECT_EQ(played("camera.mp3"), 1);
    EXPECT_EQ(count("save_to_gallery"), 0);
}

TEST_F(PhotoCaptureTest, ACaptureThatReadsBackEmptyCountsAsFailed) {
    PhotoView* photo = open();
    tapNode(photo->cameraButton);
    host.advance(0.5);
    const Vec2 close = closePoint(photo);
    host.tap(close.x, close.y);
    const auto* before = photo->photoSprite;
    const std::string garbage = host.dataDir() + "/garbage.png";
    std::ofstream(garbage) << "not a picture";
    photo->photoTaken = true;
    photo->cameraButton->setVisible(false);
    photo->afterCaptured(true, garbage);
    EXPECT_FALSE(photo->photoTaken);
    EXPECT_TRUE(photo->cameraButton->isVisible());
    EXPECT_EQ(photo->photoSprite, before);
    EXPECT_EQ(count("save_to_gallery"), 1);
}

// A writable directory where "screenshot.png" is a folder, so every capture fails to be written.
struct UnwritableCapture {
    UnwritableCapture() {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvandel-photo-XXXXXX").string();
        if (mkdtemp(pattern.data())) dir = pattern;
        std::filesystem::create_directory(std::filesystem::path(dir) / "screenshot.png");
    }
    ~UnwritableCapture() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string dir;
};

// The folder comes first (a base made before the host), so the host opens it as its data dir.
struct UnwritableCaptureHolder {
    UnwritableCapture unwritable;
};

class PhotoViewFailedCaptureTest : private UnwritableCaptureHolder, public PhotoCaptureTest {
protected:
    static qa::HostOptions options(const UnwritableCapture& u) {
        qa::HostOptions o;
        o.dataDir = u.dir;
        return o;
    }
    PhotoViewFailedCaptureTest() : PhotoCaptureTest(options(unwritable)) {}
};

TEST_F(PhotoViewFailedCaptureTest, AFailedCaptureGivesNoPhotoAndTheScreenRecovers) {
    PhotoView* photo = open();
    tapNode(photo->cameraButton);
    EXPECT_EQ(played("camera.mp3"), 1);
    EXPECT_FALSE(photo->photoTaken);
    EXPECT_EQ(photo->photoSprite, nullptr);
    EXPECT_EQ(count("save_to_gallery"), 0);
    EXPECT_EQ(photo->photoFrameLayer->getScaleX(), 0.0f);
    EXPECT_TRUE(photo->galleryButton->isVisible());
    EXPECT_TRUE(photo->cameraButton->isVisible());
    EXPECT_TRUE(photo->settingPanel->isVisible());

    // The screen answers again: backdrops change, the camera tries again after its second,
    // and the pause panel opens its popup where the player sees it.
    tapNode(photo->galleryButton);
    EXPECT_EQ(BgNo, 2);
    host.advance(1.0);
    tapNode(photo->cameraButton);
    EXPECT_EQ(played("camera.mp3"), 2);
    EXPECT_FALSE(photo->photoTaken);
    tapNode(photo->settingPanel->pauseButton);
    EXPECT_TRUE(photo->settingPanel->popupShown);
    EXPECT_EQ(count("save_to_gallery"), 0);
}

}  // namespace
