// The kept QA script of the shave level, played by the binary from the map to the done button
// and back: every step's sound, level 3 unlocked, and a picture of each step.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "e2e/RunBinary.h"

using nlohmann::json;

TEST(Level2BeardShaveScript, PlaysFromTheMapThroughEveryToolAndBack) {
    e2e::TempDir dir;
    const std::string script = e2e::qaScript("level2_beard_shave");
    ASSERT_FALSE(script.empty());
    e2e::writeFile(dir.path() / "level2.script", script);
    const e2e::RunResult run = e2e::runOrvandel(
        {"--headless", "--resources", ORVANDEL_TEST_RESOURCES, "--data-dir", dir / "data", "--script", "level2.script"},
        dir.path());
    ASSERT_EQ(run.status, 0) << run.err;

    const std::string out = dir / "out/qa/level2_beard_shave";
    for (const char* shot : {"01-start", "02-cream-in-hand", "03-cream-done", "04-scissors-in-hand", "05-scissors-done",
                             "06-shaver-in-hand", "07-shaver-done", "08-plucker-in-hand", "09-complete", "10-map"})
        EXPECT_TRUE(std::filesystem::is_regular_file(out + "/" + shot + ".png")) << shot;

    const json dump = json::parse(e2e::readFile(out + "/dump.json"));
    EXPECT_EQ(dump.at("scene"), "Level_screen");
    EXPECT_EQ(dump.at("game_state").at("whichLevel"), 2);
    ASSERT_TRUE(dump.at("store").contains("isLevel3Locked"));
    EXPECT_EQ(dump.at("store").at("isLevel3Locked"), false);

    auto count = [&](const std::string& file) {
        const auto& effects = dump.at("sounds").at("effects");
        return std::count_if(effects.begin(), effects.end(), [&](const json& e) { return e.at("file") == file; });
    };
    // The map's level tap and the four steps end with the success sound.
    EXPECT_EQ(count("particle sound dress.mp3"), 5);
    EXPECT_EQ(count("male_ouch_1.mp3"), 1);
    EXPECT_EQ(count("factory_success.mp3"), 1);
    for (const char* tool : {"A_ShavingCream_Loop.mp3", "A_Scissor_Loop.mp3", "A_ElectricShavers_Loop.mp3"})
        EXPECT_GE(count(tool), 1) << tool;
}
