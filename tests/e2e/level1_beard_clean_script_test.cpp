// The kept QA script of level 1 played by the binary: from the map through leaves, brush, soap
// and shower to the done button and back to the map, with a screenshot of every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/RunBinary.h"

using nlohmann::json;

TEST(Level1BeardCleanScript, PlaysFromTheMapToTheDoneButtonAndBack) {
    e2e::TempDir dir;
    const std::string script = e2e::qaScript("level1_beard_clean");
    ASSERT_FALSE(script.empty());
    const e2e::RunResult run = e2e::runScript(dir, script);
    ASSERT_EQ(run.status, 0) << run.err;

    const std::filesystem::path out = dir.path() / "out/qa/level1_beard_clean";
    for (const char* shot :
         {"01_intro.png", "02_leaves_and_hint.png", "03_brush_ready.png", "04_brushing.png", "05_brush_done.png",
          "06_soaping.png", "07_foam.png", "08_rinsing.png", "09_complete.png", "10_back_on_the_map.png"}) {
        EXPECT_TRUE(std::filesystem::exists(out / shot)) << shot;
    }

    const json dump = json::parse(e2e::readFile(out / "end.json"));
    EXPECT_EQ(dump.at("scene"), "Level_screen");
    EXPECT_EQ(dump.at("store").at("isLevel2Locked"), false);
    EXPECT_EQ(dump.at("game_state").at("whichLevel"), 1);

    // Every step's burst sound, the shower's one loop, the fanfare, and the taps in order.
    std::vector<std::string> effects;
    for (const auto& e : dump.at("sounds").at("effects")) effects.push_back(e.at("file"));
    const auto count = [&](const std::string& file) { return std::count(effects.begin(), effects.end(), file); };
    EXPECT_EQ(count("particle sound dress.mp3"), 1 + 4);  // the map's level tap, then leaves, brush, soap, rinse
    EXPECT_EQ(count("spa_shower.mp3"), 1);
    EXPECT_EQ(count("factory_success.mp3"), 1);
    EXPECT_GE(count("rub1.mp3"), 2);
    ASSERT_GE(effects.size(), 2u);
    EXPECT_EQ(effects[effects.size() - 2], "factory_success.mp3");
    EXPECT_EQ(effects.back(), "click_btn.mp3");  // the done button
    for (const auto& e : dump.at("sounds").at("effects")) {
        if (e.at("file") == "spa_shower.mp3") {
            EXPECT_EQ(e.at("loop"), true);
        }
    }
}
