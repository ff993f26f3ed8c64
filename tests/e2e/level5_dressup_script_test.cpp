// The kept QA script of level 5 played by the binary: from the map through the six picks, the
// completion, the done button and back to the map with the photo level unlocked.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "e2e/RunBinary.h"

namespace {

using nlohmann::json;

// Counts the logged effects whose file name equals `file` exactly, so a sound played seven times
// gives 7 and one that never played gives 0. `at` throws when the dump has no sound log, so a
// malformed dump fails the test instead of counting as silence.
int effectCount(const json& dump, const std::string& file) {
    const auto& effects = dump.at("sounds").at("effects");
    return int(std::count_if(effects.begin(), effects.end(), [&](const json& e) { return e.at("file") == file; }));
}

TEST(Level5DressupScript, PlaysFromTheMapThroughTheCompletionAndBack) {
    e2e::TempDir dir;
    const std::string script = e2e::qaScript("level5_dressup");
    ASSERT_FALSE(script.empty());
    const e2e::RunResult run = e2e::runScript(dir, script);
    // Stops here on a failed run, since the shots and the dump read below come from it; the
    // binary's error output goes into the message.
    ASSERT_EQ(run.status, 0) << run.err;

    for (const char* shot : {"01_start", "02_hair_panel", "03_hair_picked", "04_head_done", "05_dress_picked",
                             "06_complete", "07_leaving", "08_map"})
        EXPECT_TRUE(
            std::filesystem::is_regular_file(dir.path() / "out/qa/level5_dressup" / (std::string(shot) + ".png")))
            << shot;

    const json dump = json::parse(e2e::readFile(dir.path() / "out/qa/level5_dressup/dump.json"));
    EXPECT_EQ(dump.at("scene"), "Level_screen");
    const json& state = dump.at("game_state");
    EXPECT_EQ(state.at("whichLevel"), 5);
    EXPECT_EQ(state.at("Hair_var"), 3);
    EXPECT_EQ(state.at("Beard_var"), 5);
    EXPECT_EQ(state.at("Glass_var"), 2);
    EXPECT_EQ(state.at("Sticker_var"), 1);
    EXPECT_EQ(state.at("Dress_var"), 4);
    EXPECT_EQ(state.at("Shooes_var"), 7);
    EXPECT_EQ(state.at("isGogglesApplied"), true);
    EXPECT_EQ(state.at("isStickerApplied"), true);
    // One for the map's level tap and one for each of the six picks, 7 in all.
    EXPECT_EQ(effectCount(dump, "particle sound dress.mp3"), 1 + 6);
    EXPECT_EQ(effectCount(dump, "factory_success.mp3"), 1);
    // Checked first, because `at` on an absent key would throw rather than report a plain failure.
    ASSERT_TRUE(dump.at("store").contains("isLevel6Locked"));
    EXPECT_EQ(dump.at("store").at("isLevel6Locked"), false);
}

}  // namespace
