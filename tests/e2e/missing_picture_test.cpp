// A picture gone from the resource folder: the one line naming it stays, and its button still
// works, drawn as a placeholder of its recorded size. Without the play button's picture the
// title screen must still lead to the map. A picture with only its packed copy (as the web
// build ships them) is not missing: it is drawn from that copy, and nothing is said.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "e2e/RunBinary.h"
#include "platform/qa/TestHost.h"

namespace {

namespace fs = std::filesystem;

struct Gone {
    const char* label;
    std::set<std::string> files;  // left out of the resource folder
    int linesNamingIt;            // log lines that name the play button's picture
};

class MissingPicture : public testing::TestWithParam<Gone> {};

TEST_P(MissingPicture, TheTitleStillLeadsToTheMap) {
    e2e::TempDir dir;
    const fs::path res = dir.path() / "res";
    fs::create_directories(res);
    for (const auto& entry : fs::directory_iterator(ORVANDEL_TEST_RESOURCES))
        if (!GetParam().files.contains(entry.path().filename().string()))
            fs::create_symlink(entry.path(), res / entry.path().filename());

    qa::HostOptions options;
    options.resourceDir = res.string();
    qa::TestHost host(options);
    host.boot();
    host.advance(1.5);
    ASSERT_EQ(host.sceneName(), "Main_screen");
    engine::Node* play = host.node("playButton");
    ASSERT_NE(play, nullptr);
    EXPECT_GT(play->getBoundingBox().size.width, 0) << "the placeholder keeps the button's size";
    int lines = 0;
    for (const auto& line : host.logLines()) lines += line.find("MS_play.png") != std::string::npos;
    EXPECT_EQ(lines, GetParam().linesNamingIt);

    host.tap(600, 587);  // play, as the tour taps it
    host.advance(1.5);
    EXPECT_EQ(host.sceneName(), "Level_screen");
}

INSTANTIATE_TEST_SUITE_P(PlayButton, MissingPicture,
                         testing::Values(Gone{"BothCopiesGone", {"MS_play.png", "MS_play.png.premul"}, 1},
                                         Gone{"OnlyThePackedCopyLeft", {"MS_play.png"}, 0}),
                         [](const testing::TestParamInfo<Gone>& info) { return std::string(info.param.label); });

}  // namespace
