// The seven kept level QA scripts (tests/qa/, written by tools/qa/make_scripts.py), each played
// by the binary from the level map to its done button and back. A row lists every dump its script
// writes, in order, with what that dump must show: the counts a step ended on (read from the
// screen's named nodes), the tool it opened, the loops still playing (none once a step is over),
// and then what the level leaves on the map: game state, unlocks and every sound heard.
// Where a script can, it dumps one move short of a step's threshold and on it, so a changed
// threshold shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/ApprovedShots.h"
#include "e2e/RunBinary.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// In the levels an item's opacity is its state (kit/Screen.h).
constexpr int USABLE = 255;
constexpr int PICKED = 254;
constexpr int PLACED = 253;
constexpr int DIMMED = 150;

// One thing a dump must show. It reports what it found instead when it does not.
using Fact = std::function<void(const json& dump)>;

const json* findNode(const json& dump, const std::string& name) {
    for (const json& node : dump.at("nodes"))
        if (node.at("name") == name) return &node;
    return nullptr;
}

// The named node's `property` is `value`.
Fact node(const std::string& name, const std::string& property, const json& value) {
    return [=](const json& dump) {
        const json* found = findNode(dump, name);
        ASSERT_NE(found, nullptr) << "no node named " << name;
        EXPECT_EQ(found->at(property), value) << name << "." << property;
    };
}

// Of the entries of the array field `field` (paintTargets[0], paintTargets[1], ...), `count`
// have `property` equal to `value`.
Fact entries(const std::string& field, const std::string& property, const json& value, int count) {
    return [=](const json& dump) {
        int all = 0, matching = 0;
        for (const json& node : dump.at("nodes")) {
            if (node.at("name").get<std::string>().rfind(field + "[", 0) != 0) continue;
            ++all;
            matching += node.at(property) == value;
        }
        EXPECT_EQ(matching, count) << field << "[*]: " << matching << " of " << all << " have " << property << " "
                                   << value;
    };
}

// The game variable `name` holds `value`.
Fact variable(const std::string& name, const json& value) {
    return [=](const json& dump) { EXPECT_EQ(dump.at("game_state").at(name), value) << name; };
}

// `file` has been played `count` times so far.
Fact heard(const std::string& file, int count) {
    return [=](const json& dump) {
        const json& effects = dump.at("sounds").at("effects");
        const auto played =
            std::count_if(effects.begin(), effects.end(), [&](const json& e) { return e.at("file") == file; });
        EXPECT_EQ(played, count) << file;
    };
}

// The bridge has been asked `count` times to put the photo in the gallery.
Fact photosSaved(int count) {
    return [=](const json& dump) {
        const json& calls = dump.at("platform");
        const auto requests =
            std::count_if(calls.begin(), calls.end(), [](const json& c) { return c.at("call") == "save_to_gallery"; });
        EXPECT_EQ(requests, count) << "save_to_gallery";
    };
}

// The sounds from the first `from` on, each run of `repeating` counted once, are `expected`.
Fact heardInOrder(const std::string& from, const std::string& repeating, const std::vector<std::string>& expected) {
    return [=](const json& dump) {
        std::vector<std::string> heard;
        for (const json& effect : dump.at("sounds").at("effects")) heard.push_back(effect.at("file"));
        const auto first = std::find(heard.begin(), heard.end(), from);
        ASSERT_NE(first, heard.end()) << "no " << from;
        heard.erase(heard.begin(), first);
        heard.erase(std::unique(heard.begin(), heard.end(),
                                [&](const std::string& a, const std::string& b) { return a == b && a == repeating; }),
                    heard.end());
        EXPECT_EQ(heard, expected);
    };
}

// A dump the script writes, as out/qa/<script>/<stem>.json.
struct Step {
    std::string stem;
    std::vector<Fact> facts;
    // The loops playing here: a tool's own while it is in the finger; none once its step is over.
    std::vector<std::string> playing = {};
};

struct Level {
    std::string script;       // tests/qa/<script>.script; its shots and dumps go to out/qa/<script>/
    std::string screen;       // the class of the level's screen, running at every step
    std::vector<Step> steps;  // every dump of the script before the last, in its order
    // The last dump, "end", back on the map.
    json state;                          // game variables, those the level sets
    json unlocked;                       // the store's isLevel<n>Locked keys, all there are
    std::map<std::string, int> heard;    // every sound of the whole run, counted
    std::vector<std::string> loops;      // the sounds started looping
    std::vector<std::string> heardLast;  // the last sounds, in order
    int photos = 0;                      // gallery requests, each for the data folder's screenshot.png
    std::vector<Fact> end = {};          // what only this level's end shows
};

// The test's name says the script; the parameter's print says the screen it plays.
void PrintTo(const Level& level, std::ostream* os) {
    *os << level.screen;
}

std::vector<Level> levels() {
    return {
        {.script = "level0_morning",
         .screen = "SleepView",
         .steps =
             {
                 {"03_alarm_rings", {node("bad1Sprite", "opacity", PICKED), entries("panelTools", "opacity", 0, 3)}},
                 {"05_remote_icon_hint",
                  {node("bad1Sprite", "opacity", PLACED), node("panelTools[0]", "opacity", USABLE),
                   entries("panelTools", "opacity", DIMMED, 2)}},
                 {"08_brush_icon_hint",
                  {node("panelTools[0]", "opacity", DIMMED), node("panelTools[1]", "opacity", USABLE)}},
                 {"09_brush_popup",
                  {node("brushPopup", "x", 0), node("panelTools[1]", "opacity", PICKED),
                   node("pasteSprite", "opacity", USABLE)}},
                 {"11_paste_on_brush",
                  {node("pasteSprite", "opacity", PLACED), node("pasteOnBrushSprite", "opacity", USABLE),
                   node("brushSprite", "opacity", USABLE)}},
                 // Let go after 26 strokes over the mouth: the brush is home, the dirt half gone.
                 {"14_hint_again",
                  {node("dustSprite", "opacity", 255 - 26 * 5), node("brushSprite", "opacity", USABLE)}},
                 {"15_dirt_at_10", {node("dustSprite", "opacity", 10), node("brushSprite", "opacity", PICKED)}},
                 {"15_dirt_cleared", {node("dustSprite", "opacity", 0), node("brushSprite", "opacity", PLACED)}},
                 {"16_tea_hint", {node("panelTools[2]", "opacity", USABLE), node("brushPopup", "x", 100000)}},
                 {"19_complete", {node("panelTools[2]", "opacity", PLACED), node("doneButton", "opacity", USABLE)}},
             },
         .state = {{"whichLevel", 0}},
         .unlocked = json::object(),
         .heard = {{"alarm.mp3", 1},
                   {"click_btn.mp3", 9},
                   {"particle sound dress.mp3", 6},
                   {"brush_teeth.mp3", 2},
                   {"factory_success.mp3", 1}},
         .loops = {},
         .heardLast = {"factory_success.mp3", "click_btn.mp3"},
         .end = {heardInOrder("alarm.mp3", "brush_teeth.mp3",
                              {
                                  "alarm.mp3", "click_btn.mp3",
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
                              })}},

        {.script = "level1_beard_clean",
         .screen = "BeardCleanView",
         .steps =
             {
                 {"03_three_leaves_gone",
                  {entries("leafSprites", "opacity", PICKED, 3), node("toolSprites[0]", "opacity", DIMMED)}},
                 {"03_brush_ready",
                  {entries("leafSprites", "opacity", PICKED, 4), node("toolSprites[0]", "opacity", USABLE)}},
                 {"05_brush_9_of_10",
                  {entries("brushTargets", "tag", 1, 9), node("toolSprites[1]", "opacity", DIMMED)}},
                 // The tenth target ends the brush: the targets open again for nothing after it.
                 {"05_brush_10_of_10",
                  {entries("brushTargets", "tag", 0, 10), node("toolSprites[0]", "opacity", DIMMED),
                   node("toolSprites[1]", "opacity", USABLE)}},
                 {"05_brush_done", {node("toolSprites[1]", "opacity", USABLE)}},
                 // 84 rubs show 3 × 83 on the spots rubbed most; the 85th fills every spot.
                 {"06_soap_84_rubs",
                  {entries("soapSpots", "opacity", 249, 2), entries("soapSpots", "opacity", 255, 0),
                   node("toolSprites[2]", "opacity", DIMMED)}},
                 {"06_soap_85_rubs",
                  {entries("soapSpots", "opacity", 255, 38), node("toolSprites[1]", "opacity", DIMMED),
                   node("toolSprites[2]", "opacity", USABLE)}},
                 {"07_foam", {entries("soapSpots", "opacity", 255, 38), node("toolSprites[2]", "opacity", USABLE)}},
                 {"08_rinsing", {node("dirtSprites[1]", "visible", true)}, {"spa_shower.mp3"}},
                 {"08_rinsed",
                  {entries("soapSpots", "opacity", 0, 38), node("dirtSprites[1]", "visible", false),
                   entries("toolSprites", "opacity", DIMMED, 3), node("doneButton", "opacity", 0)}},
                 {"09_complete", {node("doneButton", "opacity", USABLE)}},
             },
         .state = {{"whichLevel", 1}},
         .unlocked = {{"isLevel2Locked", false}},
         // The map's level tap, then a burst for the leaves, the brush, the soap and the rinse.
         .heard = {{"particle sound dress.mp3", 1 + 4},
                   {"click_btn.mp3", 8},
                   {"rub1.mp3", 7},
                   {"spa_shower.mp3", 1},
                   {"factory_success.mp3", 1}},
         .loops = {"spa_shower.mp3"},
         .heardLast = {"factory_success.mp3", "click_btn.mp3"}},

        {.script = "level2_beard_shave",
         .screen = "BeardSaving",
         .steps =
             {
                 {"02-cream-36-of-38",
                  {entries("foamSpots", "opacity", 255, 36), node("toolSprites[1]", "opacity", DIMMED)}},
                 // The 37th spot finishes the cream, and the one it missed is filled in.
                 {"02-cream-37-of-38",
                  {entries("foamSpots", "opacity", 255, 38), node("toolSprites[0]", "opacity", DIMMED),
                   node("toolSprites[1]", "opacity", USABLE)}},
                 {"03-cream-done", {node("toolSprites[1]", "opacity", USABLE)}},
                 {"05-scissors-done",
                  {entries("foamSpots", "tag", 1, 38), entries("hairParts", "tag", 1, 20),
                   node("toolSprites[1]", "opacity", DIMMED), node("toolSprites[2]", "opacity", USABLE)}},
                 {"06-shaver-19-of-20",
                  {entries("shaveTargets", "tag", 1, 19), node("toolSprites[3]", "opacity", DIMMED)}},
                 {"06-shaver-20-of-20",
                  {entries("shaveTargets", "tag", 0, 20), node("toolSprites[2]", "opacity", DIMMED),
                   node("toolSprites[3]", "opacity", USABLE), heard("male_ouch_1.mp3", 1)}},
                 {"07-shaver-done", {node("toolSprites[3]", "opacity", USABLE)}},
                 {"08-plucker-6-of-7",
                  {entries("eyebrowHairs", "tag", 1, 6), node("toolSprites[3]", "opacity", USABLE)}},
                 {"08-plucker-7-of-7",
                  {entries("eyebrowHairs", "tag", 1, 7), entries("toolSprites", "opacity", DIMMED, 4)}},
                 {"09-complete", {node("doneButton", "opacity", USABLE)}},
             },
         .state = {{"whichLevel", 2}},
         .unlocked = {{"isLevel3Locked", false}},
         // The map's level tap and the four steps' bursts; a tool's sound once per stroke.
         .heard = {{"particle sound dress.mp3", 1 + 4},
                   {"click_btn.mp3", 5},
                   {"A_ShavingCream_Loop.mp3", 2},
                   {"A_Scissor_Loop.mp3", 2},
                   {"A_ElectricShavers_Loop.mp3", 2},
                   {"male_ouch_1.mp3", 1},
                   {"factory_success.mp3", 1}},
         .loops = {},
         .heardLast = {"factory_success.mp3", "click_btn.mp3"}},

        {.script = "level3_body_waxing",
         .screen = "BodyWaxing",
         .steps =
             {
                 // 84 rubs show 3 × 83 on the spots rubbed most; the 85th puts all the foam on.
                 {"02_foam_84_rubs",
                  {entries("soapSpots", "opacity", 249, 4), entries("soapSpots", "opacity", 255, 0),
                   node("toolSprites[1]", "opacity", DIMMED)}},
                 {"02_foam_85_rubs",
                  {entries("soapSpots", "opacity", 255, 61), node("toolSprites[0]", "opacity", DIMMED),
                   node("toolSprites[1]", "opacity", USABLE)}},
                 {"03_foam_done",
                  {entries("soapSpots", "opacity", 255, 61), node("toolSprites[1]", "opacity", USABLE)}},
                 {"04_shower", {node("toolInHand[1]", "visible", true)}, {"spa_shower.mp3"}},
                 {"05_shower_done",
                  {entries("soapSpots", "opacity", 0, 61), node("toolSprites[1]", "opacity", DIMMED),
                   node("toolSprites[2]", "opacity", USABLE)}},
                 {"06_cream_28_of_30",
                  {entries("paintTargets", "tag", 1, 28), node("toolSprites[2]", "opacity", USABLE),
                   node("toolSprites[4]", "opacity", DIMMED)}},
                 // The 29th checkpoint finishes the cream; the checkpoints open again for the razor.
                 {"06_cream_done",
                  {entries("paintTargets", "tag", 0, 30), node("toolSprites[2]", "opacity", DIMMED),
                   node("toolSprites[4]", "opacity", USABLE)}},
                 {"08_seven_strips_tap_on_strip1",
                  {entries("waxStrips", "visible", true, 7), node("waxStrips[0]", "tag", 0),
                   heard("RipOffStrip2.mp3", 0)}},
                 {"09_strips_placed",
                  {entries("waxStrips", "visible", true, 8), entries("waxStrips", "opacity", PICKED, 8),
                   entries("waxStrips", "tag", 0, 8), node("toolSprites[4]", "opacity", PICKED)}},
                 {"10_strip2_at_0.6s",
                  {node("waxStrips[0]", "tag", 1), node("waxStrips[1]", "tag", 0), heard("RipOffStrip2.mp3", 1)}},
                 {"10_strip2_at_1.05s", {node("waxStrips[1]", "tag", 1), heard("RipOffStrip2.mp3", 2)}},
                 {"11_stripped", {entries("waxStrips", "tag", 1, 8), node("toolSprites[5]", "opacity", USABLE)}},
                 {"12_razor_28_of_30",
                  {entries("paintTargets", "tag", 1, 28), node("toolSprites[5]", "opacity", USABLE),
                   node("toolSprites[6]", "opacity", DIMMED)}},
                 {"12_razor_done",
                  {entries("paintTargets", "tag", 0, 30), node("toolSprites[5]", "opacity", DIMMED),
                   node("toolSprites[6]", "opacity", USABLE), node("toolSprites[7]", "opacity", USABLE)}},
                 {"13_powder", {node("toolInHand[5]", "visible", true)}, {"particle sound.wav"}},
                 {"13_powder_79_moves",
                  {node("toolInHand[5]", "visible", true), node("toolSprites[7]", "opacity", USABLE)},
                  {"particle sound.wav"}},
                 {"13_powder_80_moves",
                  {node("toolInHand[5]", "visible", false), node("toolSprites[6]", "opacity", DIMMED),
                   node("toolSprites[7]", "opacity", DIMMED), node("powderParticle", "visible", false)}},
                 {"14_complete", {node("doneButton", "opacity", USABLE)}},
             },
         .state = {{"whichLevel", 3}, {"hint", false}},  // the waxing screen's hint must not outlive it
         .unlocked = {{"isLevel4Locked", false}},
         // The map's level tap, then foam, shower, cream, eight placings, eight rips, razor and powder.
         .heard = {{"particle sound dress.mp3", 1 + 3 + 8 + 8 + 2},
                   {"click_btn.mp3", 15},
                   {"rub1.mp3", 3},
                   {"spa_shower.mp3", 1},
                   {"yellow cream.mp3", 2},
                   {"PlacingWaxSFX.mp3", 8},
                   {"RipOffStrip2.mp3", 8},
                   {"male_ouch_1.mp3", 8},
                   {"A_Razor_Loop.mp3", 2},
                   {"particle sound.wav", 1},
                   {"factory_success.mp3", 1}},
         .loops = {"spa_shower.mp3", "particle sound.wav"},
         .heardLast = {"factory_success.mp3", "click_btn.mp3"}},

        {.script = "level4_makeup",
         .screen = "Makeup",
         .steps =
             {
                 // Hair thumbnail 4 is hair 5, beard thumbnail 2 beard 3; glasses and stickers count from 0.
                 {"03_hair_picked", {variable("Hair_var", 5), node("doneButton", "opacity", 0)}},
                 {"04_beard_picked", {variable("Beard_var", 3), node("doneButton", "opacity", 0)}},
                 {"05_glasses_picked",
                  {variable("Glass_var", 0), node("glassSprite", "visible", true), node("doneButton", "opacity", 0)}},
                 {"07_complete",
                  {variable("Sticker_var", 9), node("stickerSprite", "visible", true),
                   node("doneButton", "opacity", USABLE)}},
             },
         .state = {{"whichLevel", 4},
                   {"Hair_var", 5},
                   {"Beard_var", 3},
                   {"Glass_var", 0},
                   {"Sticker_var", 9},
                   {"isGogglesApplied", false},
                   {"isStickerApplied", false}},
         .unlocked = json::object(),
         // The map's own level tap, then one per pick; no fanfare and no unlock on this level.
         .heard = {{"particle sound dress.mp3", 1 + 4}, {"click_btn.mp3", 5}},
         .loops = {},
         .heardLast = {"particle sound dress.mp3", "click_btn.mp3"}},

        {.script = "level5_dressup",
         .screen = "Dressup",
         .steps =
             {
                 {"03_hair_picked", {variable("Hair_var", 3), node("doneButton", "opacity", 0)}},
                 {"04_head_done",
                  {variable("Beard_var", 5), variable("Glass_var", 2), variable("Sticker_var", 1),
                   node("glassSprite", "visible", true), node("stickerSprite", "visible", true)}},
                 {"05_dress_picked", {variable("Dress_var", 4), node("doneButton", "opacity", 0)}},
                 {"06_complete", {variable("Shooes_var", 7), node("doneButton", "opacity", USABLE)}},
             },
         .state = {{"whichLevel", 5},
                   {"Hair_var", 3},
                   {"Beard_var", 5},
                   {"Glass_var", 2},
                   {"Sticker_var", 1},
                   {"Dress_var", 4},
                   {"Shooes_var", 7},
                   {"isGogglesApplied", true},
                   {"isStickerApplied", true}},
         .unlocked = {{"isLevel6Locked", false}},
         .heard = {{"particle sound dress.mp3", 1 + 6}, {"click_btn.mp3", 7}, {"factory_success.mp3", 1}},
         .loops = {},
         .heardLast = {"factory_success.mp3", "click_btn.mp3"}},

        {.script = "level6_photo",
         .screen = "PhotoView",
         .steps =
             {
                 // The backdrop button cycles 2, 3, 4, 5, 1, 2.
                 {"03_backdrop2", {variable("BgNo", 2), node("backdropSprite", "image", "PhotoView_2.png")}},
                 {"04_backdrop4", {variable("BgNo", 4), node("backdropSprite", "image", "PhotoView_4.png")}},
                 {"05_backdrop2_again", {variable("BgNo", 2), photosSaved(0)}},
                 {"07_framed",
                  {node("photoFrameLayer", "scale_x", 1), node("frameSprite", "visible", true), heard("camera.mp3", 1),
                   photosSaved(1)}},
                 // The backdrop tap while framed did nothing.
                 {"08_closed", {node("photoFrameLayer", "scale_x", 0), variable("BgNo", 2)}},
                 {"09_second_photo",
                  {variable("BgNo", 3), node("photoFrameLayer", "scale_x", 1), heard("camera.mp3", 2), photosSaved(2)}},
             },
         .state = {{"whichLevel", 6}, {"BgNo", 3}},  // 2, 3, 4, 5, 1, 2, then 3 before the second photo
         .unlocked = json::object(),
         .heard = {{"particle sound dress.mp3", 1}, {"click_btn.mp3", 12}, {"camera.mp3", 2}},
         .loops = {},
         .heardLast = {"click_btn.mp3"},  // the pause panel's yes
         .photos = 2},
    };
}

std::vector<std::string> linesStartingWith(const std::string& text, const std::string& command) {
    std::vector<std::string> found;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(command + " ", 0) == 0) found.push_back(line.substr(command.size() + 1));
    return found;
}

json readDump(const fs::path& path) {
    const std::string text = e2e::readFile(path);
    return text.empty() ? json() : json::parse(text);
}

// Every step's scene, and the loops it leaves playing.
void checkStep(const json& dump, const std::string& screen, const Step& step) {
    EXPECT_EQ(dump.at("scene"), screen);
    std::vector<std::string> playing;
    std::string started;
    for (const json& effect : dump.at("sounds").at("effects")) {
        if (!effect.at("playing").get<bool>()) continue;
        playing.push_back(effect.at("file"));
        started += " " + effect.at("file").get<std::string>() + " from " + effect.at("time").dump() + " s;";
    }
    std::vector<std::string> expected = step.playing;
    std::sort(playing.begin(), playing.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(playing, expected) << "still playing:" << started;
    for (const Fact& fact : step.facts) fact(dump);
}

void checkEnd(const json& dump, const Level& level, const fs::path& data) {
    EXPECT_EQ(dump.at("scene"), "Level_screen");
    EXPECT_TRUE(dump.at("input_enabled").get<bool>());
    for (const auto& [name, value] : level.state.items()) EXPECT_EQ(dump.at("game_state").at(name), value) << name;

    json unlocked = json::object();
    for (const auto& [key, value] : dump.at("store").items())
        if (key.rfind("isLevel", 0) == 0) unlocked[key] = value;
    EXPECT_EQ(unlocked, level.unlocked);

    std::map<std::string, int> heard;
    std::set<std::string> loops;
    std::vector<std::string> order;
    for (const json& effect : dump.at("sounds").at("effects")) {
        ++heard[effect.at("file").get<std::string>()];
        if (effect.at("loop").get<bool>()) loops.insert(effect.at("file").get<std::string>());
        order.push_back(effect.at("file"));
    }
    EXPECT_EQ(heard, level.heard);
    EXPECT_EQ(loops, std::set<std::string>(level.loops.begin(), level.loops.end()));
    ASSERT_GE(order.size(), level.heardLast.size());
    EXPECT_EQ(std::vector<std::string>(order.end() - std::ptrdiff_t(level.heardLast.size()), order.end()),
              level.heardLast);

    // The photo goes to the gallery from the capture in the data folder, always the same file.
    const std::string capture = (data / "screenshot.png").string();
    int saved = 0;
    for (const json& call : dump.at("platform")) {
        if (call.at("call") != "save_to_gallery") continue;
        ++saved;
        EXPECT_EQ(call.at("args"), json::array({capture}));
    }
    EXPECT_EQ(saved, level.photos);
    EXPECT_EQ(fs::is_regular_file(capture), level.photos > 0) << capture;

    for (const Fact& fact : level.end) fact(dump);
}

class QaScript : public ::testing::TestWithParam<Level> {};

TEST_P(QaScript, PlaysFromTheMapToTheDoneButtonAndBack) {
    const Level& level = GetParam();
    const std::string script = e2e::qaScript(level.script);
    ASSERT_FALSE(script.empty()) << "no tests/qa/" << level.script << ".script";

    e2e::TempDir dir;
    // The pictures folder of the run, so that no photo ever lands in the user's own.
    const std::string pictures = dir / "pictures";
    setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
    const fs::path scriptPath = fs::path(ORVANDEL_SOURCE_DIR) / "tests/qa" / (level.script + ".script");
    const e2e::RunResult run = e2e::runOrvandel({"--headless", "--resources", ORVANDEL_TEST_RESOURCES, "--data-dir",
                                                 dir / "data", "--script", scriptPath.string()},
                                                dir.path());
    unsetenv("XDG_PICTURES_DIR");
    ASSERT_EQ(run.status, 0) << run.err;

    const fs::path folder = dir.path() / "out/qa" / level.script;
    // What the child saw at each shot, against the approved pictures (scripts/approve-shots).
    for (const std::string& failure : e2e::compareWithApproved(folder, level.script)) ADD_FAILURE() << failure;

    // The table checks every dump of the script, in its order, the last being "end".
    std::vector<std::string> dumps, listed;
    for (const std::string& dump : linesStartingWith(script, "dump")) dumps.push_back(fs::path(dump).stem());
    for (const Step& step : level.steps) listed.push_back(step.stem);
    listed.push_back("end");
    ASSERT_EQ(listed, dumps) << "the table's steps and the script's dumps differ";

    for (const Step& step : level.steps) {
        {
            SCOPED_TRACE(level.script + "/" + step.stem + ".json");
            const json dump = readDump(folder / (step.stem + ".json"));
            ASSERT_FALSE(dump.is_null()) << "not written";
            checkStep(dump, level.screen, step);
        }
        // The steps after a wrong one start from what it left: their failures would only echo it.
        if (HasFailure()) FAIL() << "the steps after " << step.stem << " and the end are not checked";
    }
    {
        SCOPED_TRACE(level.script + "/end.json");
        const json end = readDump(folder / "end.json");
        ASSERT_FALSE(end.is_null()) << "not written";
        checkEnd(end, level, dir.path() / "data");
    }

    // Every shot of the script is written, and nothing else.
    std::set<std::string> shots, written;
    for (const std::string& shot : linesStartingWith(script, "shot")) shots.insert(fs::path(shot).filename());
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".png") written.insert(entry.path().filename());
    EXPECT_EQ(written, shots);
}

INSTANTIATE_TEST_SUITE_P(Levels, QaScript, ::testing::ValuesIn(levels()),
                         [](const ::testing::TestParamInfo<Level>& info) { return info.param.script; });

}  // namespace
