// The settings as the installed game reads them: the user's settings file, every command-line
// form of a key, which one wins, a bad line told once with its file and line, and the help.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "RunBinary.h"
#include "core/Settings.h"

using e2e::RunResult;
using e2e::TempDir;
using nlohmann::json;

namespace {

// The game's state after the title has come up: the sound toggle's variable, the music's
// volume and the effects heard so far (a tap on the sound toggle plays one).
struct TitleRun {
    RunResult run;
    json dump;
};

TitleRun runTitle(const TempDir& dir, std::vector<std::string> extra = {}) {
    e2e::writeFile(dir.path() / "title.script", "wait 2.5\ntap 600 401\nwait 0.5\ntap 600 401\ndump d.json\n");
    std::vector<std::string> args = {"--data-dir", dir / "data", "--script", "title.script"};
    args.insert(args.end(), extra.begin(), extra.end());
    TitleRun title;
    title.run = e2e::runOrvandel(args, dir.path());
    std::error_code ec;
    if (std::filesystem::exists(dir.path() / "d.json", ec)) {
        title.dump = json::parse(e2e::readFile(dir.path() / "d.json"));
        std::filesystem::remove(dir.path() / "d.json", ec);
    }
    return title;
}

void writeUserSettings(const TempDir& dir, const std::string& text) {
    std::filesystem::create_directories(dir.path() / ".config/orvandel");
    e2e::writeFile(dir.path() / ".config/orvandel/orvandel.conf", text);
}

TEST(SettingsBinary, EveryCommandLineFormOfAKeyAndTheCommandLineWinsOverTheFile) {
    struct Case {
        const char* file;  // the user's settings file, or none
        std::vector<std::string> args;
        int music;  // the title's toggle at the end, after two taps on it
        bool effects;
    };
    const std::vector<Case> cases = {
        {nullptr, {}, 1, true},
        {nullptr, {"--nomusic"}, 0, true},
        {nullptr, {"--music=false"}, 0, true},
        {nullptr, {"--music", "false"}, 0, true},
        {nullptr, {"--nosound"}, 1, false},
        {nullptr, {"--sound", "false", "--headless"}, 1, false},
        {"music = false\nsound = false\n", {}, 0, false},
        {"music = false\nsound = false\n", {"--music", "--sound=true"}, 1, true},
        {"music = false\n", {"--music", "--nomusic"}, 0, true},  // the last one said
    };
    for (const Case& c : cases) {
        std::string trace = c.file ? std::string("file: ") + c.file : "no file";
        for (const std::string& arg : c.args) trace += " " + arg;
        SCOPED_TRACE(trace);
        TempDir dir;
        if (c.file) writeUserSettings(dir, c.file);
        const TitleRun title = runTitle(dir, c.args);
        ASSERT_EQ(title.run.status, 0) << title.run.err;
        ASSERT_TRUE(title.dump.is_object());
        EXPECT_EQ(title.dump.at("game_state").at("sound"), c.music);
        EXPECT_EQ(title.dump.at("sounds").at("effects").empty(), !c.effects);
        EXPECT_EQ(title.run.err, "");
    }
}

TEST(SettingsBinary, ABadLineIsToldOnceWithFileAndLineAndTheRestOfTheFileStillCounts) {
    TempDir dir;
    writeUserSettings(dir, "# for the children\nmusic = false\ncolour = blue\nsound = false\n");
    const TitleRun title = runTitle(dir);
    ASSERT_EQ(title.run.status, 0) << title.run.err;
    EXPECT_EQ(title.run.err,
              (dir.path() / ".config/orvandel/orvandel.conf").string() + ":3: unknown setting 'colour'\n");
    EXPECT_EQ(title.dump.at("game_state").at("sound"), 0);
    EXPECT_TRUE(title.dump.at("sounds").at("effects").empty());
}

TEST(SettingsBinary, BadValuesOnTheCommandLineAreUsageErrors) {
    const std::vector<std::vector<std::string>> cases = {
        {"--sound=maybe"},         {"--nowindow"}, {"--window=big"}, {"--photos", "relative/folder"}, {"--nocolour"},
        {"--privacy_url=ftp://x"}, {"--window"},
    };
    TempDir dir;
    for (const auto& args : cases) {
        SCOPED_TRACE(args.front());
        const RunResult run = e2e::runOrvandel(args, dir.path());
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("usage:"), std::string::npos) << run.err;
    }
}

TEST(SettingsBinary, HelpListsEveryKey) {
    TempDir dir;
    const RunResult help = e2e::runOrvandel({"--help"}, dir.path());
    ASSERT_EQ(help.status, 0);
    for (const core::SettingKey& key : core::settingKeys()) {
        const std::string option = "  --" + std::string(key.name);
        EXPECT_NE(help.out.find(option), std::string::npos) << key.name << "\n" << help.out;
    }
    EXPECT_NE(help.out.find("orvandel.conf"), std::string::npos);
}

}  // namespace
