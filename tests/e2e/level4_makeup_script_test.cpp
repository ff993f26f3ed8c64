// The kept QA script of level 4 played by the binary: from the map through the four picks to
// the done button and back, with a shot of every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "e2e/RunBinary.h"

namespace {

using nlohmann::json;

int effectCount(const json& dump, const std::string& file) {
    const auto& effects = dump.at("sounds").at("effects");
    return int(std::count_if(effects.begin(), effects.end(), [&](const json& e) { return e.at("file") == file; }));
}

TEST(Level4MakeupScript, PlaysFromTheMapToTheDoneButtonAndBack) {
    e2e::TempDir dir;
    const std::string script = e2e::qaScript("level4_makeup");
    ASSERT_FALSE(script.empty());
    const e2e::RunResult run = e2e::runScript(dir, script);
    ASSERT_EQ(run.status, 0) << run.err;

    for (const char* shot : {"01_start", "02_hair_panel", "03_hair_picked", "04_beard_picked", "05_glasses_picked",
                             "06_sticker_last_page", "07_complete", "08_map"})
        EXPECT_TRUE(
            std::filesystem::is_regular_file(dir.path() / "out/qa/level4_makeup" / (std::string(shot) + ".png")))
            << shot;

    const json dump = json::parse(e2e::readFile(dir.path() / "out/qa/level4_makeup/dump.json"));
    EXPECT_EQ(dump.at("scene"), "Level_screen");
    const json& state = dump.at("game_state");
    EXPECT_EQ(state.at("whichLevel"), 4);
    // Hair thumbnail 4 is hair 5, beard thumbnail 2 beard 3; glasses and stickers count from 0.
    EXPECT_EQ(state.at("Hair_var"), 5);
    EXPECT_EQ(state.at("Beard_var"), 3);
    EXPECT_EQ(state.at("Glass_var"), 0);
    EXPECT_EQ(state.at("Sticker_var"), 9);
    EXPECT_EQ(state.at("isGogglesApplied"), false);
    EXPECT_EQ(state.at("isStickerApplied"), false);
    // The map's own level tap, then one per pick; no fanfare and no unlock on this level.
    EXPECT_EQ(effectCount(dump, "particle sound dress.mp3"), 1 + 4);
    EXPECT_EQ(effectCount(dump, "factory_success.mp3"), 0);
    EXPECT_FALSE(dump.at("store").contains("isLevel5Locked"));
}

}  // namespace
