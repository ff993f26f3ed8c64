// The photo screen with the desktop bridge: every photo lands in the pictures folder as a new
// PNG, nothing there is overwritten, and "screenshot.png" in the data folder is reused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "RunBinary.h"
#include "core/AdsBridge.h"
#include "engine/Director.h"
#include "platform/bridge/DesktopBridge.h"
#include "platform/qa/TestHost.h"
#include "screens/photo/PhotoView.h"

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> filesIn(const fs::path& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) files.push_back(entry.path());
    return files;
}

bool isPNG(const std::string& bytes) {
    return bytes.size() > 8 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
}

TEST(PhotoGallery, TwoPhotosBecomeTwoNewPicturesAndTheCaptureFileIsReused) {
    e2e::TempDir pictures;
    const std::string earlier = pictures / "earlier.png";
    e2e::writeFile(earlier, "a picture the player already had");
    const char* before = std::getenv("XDG_PICTURES_DIR");
    const std::string saved = before ? before : "";
    setenv("XDG_PICTURES_DIR", pictures.path().c_str(), 1);
    // The desktop's record (user-dirs.dirs) would win over the variable: none here.
    const char* configBefore = std::getenv("XDG_CONFIG_HOME");
    const std::string savedConfig = configBefore ? configBefore : "";
    setenv("XDG_CONFIG_HOME", (pictures / "no-config").c_str(), 1);

    std::vector<std::string> captures;
    {
        qa::TestHost host;
        host.boot();
        core::setBridge(std::make_unique<platform::DesktopBridge>());
        host.runScene(PhotoView::createScene());
        host.frames(1);
        auto* photo = host.screenAs<PhotoView>();
        ASSERT_NE(photo, nullptr);
        const std::string capture = host.dataDir() + "/screenshot.png";
        for (int shot = 0; shot < 2; ++shot) {
            host.tap(708, 512 + (200 - 512) * 0.8f);  // camera
            ASSERT_TRUE(photo->photoTaken);
            captures.push_back(e2e::readFile(capture));
            // Waits pass as single long frames: drawing is slow on a software renderer.
            engine::Director::getInstance().mainLoop(0.4f);
            host.tap(668, 512 + (962.58f - 512) * 0.8f);  // close
            host.tap(708, 512 + (60 - 512) * 0.8f);       // another backdrop for the next photo
            engine::Director::getInstance().mainLoop(1.0f);
        }
        int screenshots = 0;
        for (const auto& f : filesIn(host.dataDir())) screenshots += f.filename() == "screenshot.png";
        EXPECT_EQ(screenshots, 1);
    }
    if (before)
        setenv("XDG_PICTURES_DIR", saved.c_str(), 1);
    else
        unsetenv("XDG_PICTURES_DIR");
    if (configBefore)
        setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");

    ASSERT_EQ(captures.size(), 2u);
    EXPECT_TRUE(isPNG(captures[0]));
    EXPECT_NE(captures[0], captures[1]) << "the second photo overwrote screenshot.png";

    EXPECT_EQ(e2e::readFile(earlier), "a picture the player already had");
    std::set<std::string> added;
    std::set<std::string> contents;
    for (const auto& f : filesIn(pictures.path())) {
        if (f == fs::path(earlier)) continue;
        EXPECT_EQ(f.extension(), ".png");
        added.insert(f.filename().string());
        contents.insert(e2e::readFile(f));
    }
    EXPECT_EQ(added.size(), 2u);
    // Each copy is the photo of its moment, not the same file twice.
    EXPECT_EQ(contents, (std::set<std::string>{captures[0], captures[1]}));
}

}  // namespace
