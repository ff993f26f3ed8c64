// The body-waxing QA script, played by the real binary from the level map through every step to
// the done button and back: the level is unlocked, every step is heard, every shot is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "e2e/RunBinary.h"

namespace {

using nlohmann::json;

TEST(Level3BodyWaxingScript, PlaysFromTheMapToTheDoneButtonAndBack) {
    e2e::TempDir dir;
    const std::string script = e2e::qaScript("level3_body_waxing");
    ASSERT_FALSE(script.empty());
    e2e::RunResult run = e2e::runScript(dir, script);
    ASSERT_EQ(run.status, 0) << run.err;

    const std::filesystem::path out = dir.path() / "out/qa/level3_body_waxing";
    int shots = 0;
    for (const auto& entry : std::filesystem::directory_iterator(out))
        if (entry.path().extension() == ".png") ++shots;
    EXPECT_EQ(shots, 16);

    json dump = json::parse(e2e::readFile(out / "end.json"));
    EXPECT_EQ(dump.at("scene"), "Level_screen");
    EXPECT_EQ(dump.at("game_state").at("whichLevel"), 3);
    EXPECT_EQ(dump.at("game_state").at("hint"), false) << "the waxing screen's hint outlived it";
    ASSERT_TRUE(dump.at("store").contains("isLevel4Locked"));
    EXPECT_EQ(dump.at("store").at("isLevel4Locked"), false);

    std::map<std::string, int> heard;
    for (const auto& effect : dump.at("sounds").at("effects")) ++heard[effect.at("file").get<std::string>()];
    // The map's level tap, then foam, shower, cream, eight placings, eight rips, razor and powder.
    EXPECT_EQ(heard["particle sound dress.mp3"], 1 + 3 + 8 + 8 + 2);
    EXPECT_EQ(heard["PlacingWaxSFX.mp3"], 8);
    EXPECT_EQ(heard["RipOffStrip2.mp3"], 8);
    EXPECT_EQ(heard["male_ouch_1.mp3"], 8);
    EXPECT_EQ(heard["spa_shower.mp3"], 1);
    EXPECT_EQ(heard["particle sound.wav"], 1);
    EXPECT_EQ(heard["factory_success.mp3"], 1);
    EXPECT_GE(heard["rub1.mp3"], 1);
    EXPECT_GE(heard["yellow cream.mp3"], 1);
    EXPECT_GE(heard["A_Razor_Loop.mp3"], 1);
    // The last effect is the done button's tap.
    EXPECT_EQ(dump.at("sounds").at("effects").back().at("file"), "click_btn.mp3");
}

}  // namespace
