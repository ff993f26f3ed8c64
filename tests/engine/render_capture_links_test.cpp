// Files the game writes follow no link: a link planted in the data folder at the name the
// capture is first written under is not followed, its target stays as it was, and the capture
// still lands under its own name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "render_fixture.h"

using namespace engine;
using namespace render_test;
namespace fs = std::filesystem;

namespace {

// Reads the raw bytes, so the comparison is exact; a file that cannot be opened gives an empty
// string, which also fails to match the expected text.
std::string contentsOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(RenderTest, ALinkPlantedAtTheCapturesTemporaryNameIsNotFollowed) {
    auto scene = Scene::create();
    scene->addChild(Sprite::create(detailedBackdrop()))->setPosition(384, 512);
    Director& d = Director::getInstance();
    d.runWithScene(std::move(scene));
    d.mainLoop(1.0f / 60);

    struct Case {
        const char* what;
        bool targetExists;
    };
    const fs::path elsewhere = fs::path(dir_) / "elsewhere";
    fs::create_directories(elsewhere);
    for (const Case c : {Case{"to a file of someone else's", true}, Case{"to a name not taken yet", false}}) {
        SCOPED_TRACE(c.what);
        const fs::path target = elsewhere / (c.targetExists ? "notes.txt" : "new.txt");
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // the capture starts.
        if (c.targetExists) std::ofstream(target) << "not a picture";
        const fs::path planted = fs::path(dir_) / "screenshot.png.part";
        std::error_code ec;
        // Creating a link fails if the name is taken, so whatever is there goes first; the error
        // code keeps a failed removal from throwing.
        fs::remove(planted, ec);
        // The target need not exist: in the second case the link dangles, and writing through it
        // would create new.txt.
        fs::create_symlink(target, planted);

        // Stays false if no answer comes within the two frames below, so a missing callback fails
        // too.
        bool ok = false;
        std::string path;
        d.captureScreen("screenshot.png", nullptr, [&](bool success, const std::string& full) {
            ok = success;
            path = full;
        });
        d.mainLoop(1.0f / 60);
        d.mainLoop(1.0f / 60);

        EXPECT_TRUE(ok);
        if (c.targetExists)
            EXPECT_TRUE(contentsOf(target) == "not a picture") << "the link was followed and its target overwritten";
        else
            EXPECT_FALSE(fs::exists(fs::symlink_status(target))) << "the link was followed and its target made";
        // Looks at the name itself, since loading the picture would succeed through a link as
        // well.
        EXPECT_FALSE(fs::is_symlink(path)) << "the capture is a link";
        SDL_Surface* written = IMG_Load(path.c_str());
        ASSERT_NE(written, nullptr) << "no picture under " << path;
        EXPECT_EQ(written->w, 768);
        EXPECT_EQ(written->h, 1024);
        SDL_FreeSurface(written);
    }
}

}  // namespace
