// The photo screen as a window runs it: the capture is written off the frame, and the screen
// keeps its order of events over the frames the writing spans (buttons hidden, the camera deaf,
// no photo and no gallery request until the file is there; then all of them at once).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/Director.h"
#include "engine/assets/PngFile.h"
#include "kit/SettingPanel.h"
#include "platform/qa/TestHost.h"
#include "screens/photo/PhotoView.h"

namespace {

constexpr float CAMERA_X = 708, CAMERA_Y = 512 + (200 - 512) * 0.8f;

TEST(PhotoCapture, TheScreenWaitsHiddenAndDeafUntilTheFileIsWrittenThenShowsThePhoto) {
    qa::TestHost host;
    host.boot();
    host.runScene(PhotoView::createScene());
    host.frames(1);
    auto* photo = host.screenAs<PhotoView>();
    ASSERT_NE(photo, nullptr);
    engine::Director& director = engine::Director::getInstance();
    director.setCaptureTiming(engine::Director::CaptureTiming::WhenWritten);
    auto gallerySaves = [&] {
        const auto& j = host.journal();
        return std::count_if(j.begin(), j.end(), [](const auto& c) { return c.call == "save_to_gallery"; });
    };
    auto cameraSounds = [&] {
        const auto& s = host.sounds();
        return std::count_if(s.begin(), s.end(), [](const auto& e) { return e.file == "camera.mp3"; });
    };
    const std::string capture = host.dataDir() + "/" + PhotoView::CAPTURE_FILE;

    director.captureWriter().hold(true);
    host.tap(CAMERA_X, CAMERA_Y);
    for (int frame = 0; frame < 10; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_TRUE(photo->photoTaken);
        EXPECT_EQ(photo->photoSprite, nullptr);
        EXPECT_FALSE(photo->cameraButton->isVisible());
        EXPECT_FALSE(photo->galleryButton->isVisible());
        EXPECT_FALSE(photo->settingPanel->isVisible());
        EXPECT_EQ(photo->photoFrameLayer->getScaleX(), 0.0f);
        EXPECT_EQ(gallerySaves(), 0);
        host.frames(1);
    }
    host.advance(1.2);  // past the camera's busy second: still deaf while the photo is on its way
    host.tap(CAMERA_X, CAMERA_Y);
    EXPECT_EQ(cameraSounds(), 1);
    EXPECT_EQ(director.capturesBeingWritten(), 1u);

    director.captureWriter().hold(false);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!photo->photoSprite && std::chrono::steady_clock::now() < giveUp) {
        host.frames(1);
        std::this_thread::yield();
    }
    ASSERT_NE(photo->photoSprite, nullptr) << "the capture was never answered";
    EXPECT_TRUE(std::filesystem::exists(capture));
    EXPECT_EQ(gallerySaves(), 1);
    EXPECT_EQ(host.journal().back().args, std::vector<std::string>{capture});
    EXPECT_TRUE(photo->cameraButton->isVisible());
    EXPECT_TRUE(photo->galleryButton->isVisible());
    EXPECT_TRUE(photo->settingPanel->isVisible());
    EXPECT_TRUE(photo->frameSprite->isVisible());
    EXPECT_EQ(photo->photoFrameLayer->getNumberOfRunningActions(), 1) << "the frame does not grow";
    EXPECT_EQ(photo->photoSprite->getTexture()->getPixelsWide(), 768);
}

}  // namespace
