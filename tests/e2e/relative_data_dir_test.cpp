// A relative writable directory (`--data-dir data`, as the headless binary hands it to the host):
// a capture saved there loads back by the path its completion reports, at its real size.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "e2e/RunBinary.h"
#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/Sprite.h"
#include "platform/qa/TestHost.h"

namespace {

// Runs the test from inside `dir`, so a relative data directory lands there; restores the old one.
class InDirectory {
public:
    explicit InDirectory(const std::filesystem::path& dir) : old_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~InDirectory() {
        std::error_code ec;
        std::filesystem::current_path(old_, ec);
    }
    InDirectory(const InDirectory&) = delete;
    InDirectory& operator=(const InDirectory&) = delete;

private:
    std::filesystem::path old_;
};

TEST(RelativeDataDir, ACaptureLoadsBackByItsReportedPathAtItsRealSize) {
    e2e::TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    InDirectory here(dir.path());
    qa::HostOptions options;
    options.dataDir = "data";
    qa::TestHost host(options);
    host.boot();
    host.advance(1.5);  // past the splash: a full screen is drawn

    const std::string writable = engine::Files::getInstance().getWritablePath();
    EXPECT_TRUE(std::filesystem::path(writable).is_absolute()) << writable;
    EXPECT_TRUE(std::filesystem::equivalent(writable, dir.path() / "data")) << writable;

    engine::Director& director = engine::Director::getInstance();
    int calls = 0;
    bool ok = false;
    std::string path;
    engine::Size loaded;
    director.captureScreen("screenshot.png", director.getRunningScene(), [&](bool success, const std::string& full) {
        ++calls;
        ok = success;
        path = full;
        // What the photo screen does with the answer: load the file as a sprite.
        if (auto photo = engine::Sprite::create(full)) loaded = photo->getContentSize();
    });
    host.frames(2);
    ASSERT_EQ(calls, 1);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "data" / "screenshot.png"));
    EXPECT_EQ(path, writable + "screenshot.png");
    EXPECT_EQ(loaded, engine::Size(768, 1024)) << "the capture did not load back from " << path;
}

}  // namespace
