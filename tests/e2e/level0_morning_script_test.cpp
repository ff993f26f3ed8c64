// The kept QA script of the morning routine, played by the binary from the map to the done
// button and back: every step's shot is written and the dump shows the routine's sounds in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/RunBinary.h"

namespace {

using nlohmann::json;

TEST(Level0MorningScript, PlaysFromTheMapToTheDoneButtonAndBack) {
    e2e::TempDir dir;
    const std::string script = e2e::qaScript("level0_morning");
    ASSERT_FALSE(script.empty());
    e2e::RunResult run = e2e::runScript(dir, script);
    ASSERT_EQ(run.status, 0) << run.err;

    const auto shots = dir.path() / "out/qa/level0_morning";
    for (const char* step : {"00_map", "03_alarm_rings", "09_brush_popup", "12_brushing", "14_hint_again",
                             "15_teeth_clean", "19_complete", "20_back_on_map"})
        EXPECT_TRUE(std::filesystem::is_regular_file(shots / (std::string(step) + ".png"))) << step;

    const json dump = json::parse(e2e::readFile(shots / "dump.json"));
    EXPECT_EQ(dump.at("scene"), "Level_screen");
    EXPECT_TRUE(dump.at("input_enabled").get<bool>());
    for (const auto& [key, value] : dump.at("store").items())
        EXPECT_EQ(key.rfind("isLevel", 0), std::string::npos) << "the routine unlocks nothing: " << key;

    // The level's own sounds, from the alarm on, with each run of brushing sounds counted once.
    std::vector<std::string> heard;
    for (const auto& effect : dump.at("sounds").at("effects")) heard.push_back(effect.at("file").get<std::string>());
    const auto alarm = std::find(heard.begin(), heard.end(), "alarm.mp3");
    ASSERT_NE(alarm, heard.end());
    heard.erase(heard.begin(), alarm);
    heard.erase(
        std::unique(heard.begin(), heard.end(),
                    [](const std::string& a, const std::string& b) { return a == b && a == "brush_teeth.mp3"; }),
        heard.end());
    const std::vector<std::string> expected{
        "alarm.mp3",
        "click_btn.mp3",
        "particle sound dress.mp3",  // wake up
        "click_btn.mp3",             // remote icon
        "click_btn.mp3",
        "particle sound dress.mp3",  // its button
        "click_btn.mp3",             // brushing icon
        "click_btn.mp3",
        "particle sound dress.mp3",  // paste on the brush
        "click_btn.mp3",
        "brush_teeth.mp3",  // brushing, let go half way
        "click_btn.mp3",
        "brush_teeth.mp3",           // picked up again
        "particle sound dress.mp3",  // clean teeth
        "click_btn.mp3",
        "particle sound dress.mp3",  // tea
        "factory_success.mp3",
        "click_btn.mp3",  // done
    };
    EXPECT_EQ(heard, expected);
}

}  // namespace
