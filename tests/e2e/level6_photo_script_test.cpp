// The QA script of the photo level, played by the binary from the map: backdrops, two photos
// and the way back through the pause panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "RunBinary.h"

namespace fs = std::filesystem;

namespace {

TEST(Level6PhotoScript, PlaysFromTheMapThroughBackdropsAndPhotosBackToTheMap) {
    e2e::TempDir dir;
    const std::string script = std::string(ORVANDEL_SOURCE_DIR) + "/tests/qa/level6_photo.script";
    // The pictures folder of the run, so that no photo ever lands in the user's own.
    const std::string pictures = dir / "pictures";
    setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
    const e2e::RunResult run =
        e2e::runOrvandel({"--headless", "--data-dir", dir / "data", "--script", script}, dir.path());
    unsetenv("XDG_PICTURES_DIR");
    ASSERT_EQ(run.status, 0) << run.err;

    const auto dump = nlohmann::json::parse(e2e::readFile(dir.path() / "out/qa/level6_photo/dump.json"));
    EXPECT_EQ(dump.at("scene"), "Level_screen");
    EXPECT_EQ(dump.at("game_state").at("whichLevel"), 6);
    EXPECT_EQ(dump.at("game_state").at("BgNo"), 3);  // 2, 3, 4, 5, 1, 2, then 3 before the second photo

    const std::string capture = (fs::path(dir / "data") / "screenshot.png").string();
    int gallery = 0;
    for (const auto& call : dump.at("platform"))
        if (call.at("call") == "save_to_gallery") {
            ++gallery;
            EXPECT_EQ(call.at("args"), nlohmann::json::array({capture}));
        }
    EXPECT_EQ(gallery, 2);

    int camera = 0;
    for (const auto& effect : dump.at("sounds").at("effects")) camera += effect.at("file") == "camera.mp3";
    EXPECT_EQ(camera, 2);  // the backdrop tap while framed did nothing, the second photo did
    EXPECT_TRUE(fs::is_regular_file(capture));
    for (const char* shot : {"02_posing.png", "07_framed.png", "09_second_photo.png", "11_back_on_map.png"})
        EXPECT_TRUE(fs::is_regular_file(dir.path() / "out/qa/level6_photo" / shot)) << shot;
}

}  // namespace
