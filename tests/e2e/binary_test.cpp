// The `orvandel` binary end to end: flags, the script language, dumps and shots.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <nlohmann/json.hpp>
#include <sstream>

#include "e2e/RunBinary.h"

namespace {

using e2e::RunResult;
using e2e::TempDir;
using nlohmann::json;

// Whether some line of `text` starts with `prefix` (log lines may come before the error).
bool hasLineStartingWith(const std::string& text, const std::string& prefix) {
    std::istringstream lines(text);
    // An rfind that starts at position 0 can only match at position 0, so this is a prefix test
    // that doesn't search the rest of the line. Empty text yields no lines and so false.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(prefix, 0) == 0) return true;
    return false;
}

// Every command of the language once, on the real game.
constexpr const char* EVERY_COMMAND = R"(# every command once
wait 1.5

tap 700 60     # a corner with nothing on it
down 100 100
move 120 130
up 120 130
down 200 200
cancel 200 200
drag 100 100 300 300
drag 100 100 300 300 3
back
back
background
wait 0.5
foreground
callback scale_down_view
callback scale_up_view 0.9
callback admob_reward
callback adcolony_video_viewed false
scene Level_screen
wait 0.25
shot shots/level.png
windowshot shots/window.png
dump level.json
)";

// One script runs the whole list, so a command that is refused or fails shows up as a nonzero
// exit. The checks below then look at what the last commands left behind: two pictures and a dump
// taken on the map.
TEST(Binary, EveryCommandRunsAndExitsZero) {
    TempDir dir;
    RunResult run = e2e::runScript(dir, EVERY_COMMAND);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "shots/level.png"));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "shots/window.png"));
    json dump = json::parse(e2e::readFile(dir.path() / "level.json"));
    EXPECT_EQ(dump.at("scene"), "Level_screen");
    // The value comes from `callback scale_up_view 0.9`, which follows scale_down_view in the
    // script. The comparison is made in float precision, so a ratio kept as a float and written
    // out with a double's digits still equals 0.9.
    EXPECT_FLOAT_EQ(dump.at("store").at("adScaleRatio").get<double>(), 0.9);
    // 1.5 + frames of the touch commands + 0.25: the clock moved by whole frames only.
    const double frames = dump.at("frame").get<double>();
    // At 60 frames a second `wait 1.5` is 90 frames and `wait 0.25` is 15. The tolerance allows
    // for rounding only: it is far below one frame, which is about 0.0167 s.
    EXPECT_NEAR(dump.at("time").get<double>(), frames / 60.0, 1e-6);
}

TEST(Binary, BadScriptLinesStopWithFileLineAndReason) {
    // `reason` is compared as a prefix of the message after the file and line, so an entry may
    // stop before the end of the text, as the ones about a wait of at most a day do.
    struct Case {
        const char* line;
        const char* reason;
    };
    // Several entries sit just past a limit: 3.5e38 is above the largest float (about 3.4e38), and
    // 86400.1 is just over a day of 24 * 60 * 60 = 86400 seconds. 1e-30 is above zero and still
    // refused as a ratio. The blocker/ entries depend on the file that the loop below writes.
    const Case cases[] = {
        {"tapp 1 2", "unknown command 'tapp'"},
        {"tap 1", "wrong number of arguments for 'tap'"},
        {"back 1", "wrong number of arguments for 'back'"},
        {"drag 1 2 3 4 5 6", "wrong number of arguments for 'drag'"},
        {"tap 1 x", "bad number 'x'"},
        {"wait 1s", "bad number '1s'"},
        {"wait -1", "bad number '-1'"},
        {"wait nan", "bad number 'nan'"},
        {"tap 3.5e38 10", "bad number '3.5e38'"},
        {"drag 0 0 10 1e39", "bad number '1e39'"},
        {"callback scale_up_view nan", "callback 'scale_up_view': needs a ratio"},
        {"drag 0 0 10 10 0", "bad number '0'"},
        {"drag 0 0 10 10 2.5", "bad number '2.5'"},
        {"scene NoSuchScreen", "unknown scene class 'NoSuchScreen'"},
        {"wait 1e9", "bad number '1e9' (a wait is at most a day"},
        {"wait 86400.1", "bad number '86400.1' (a wait is at most a day"},
        {"callback no_such_callback", "callback 'no_such_callback': unknown callback"},
        {"callback scale_up_view", "callback 'scale_up_view': needs a ratio"},
        {"callback scale_up_view wide", "callback 'scale_up_view': needs a ratio"},
        {"callback scale_up_view 1e-30", "callback 'scale_up_view': needs a ratio"},
        {"callback scale_up_view 0", "callback 'scale_up_view': needs a ratio"},
        {"callback admob_reward 1", "callback 'admob_reward': takes no argument"},
        {"callback adcolony_video_viewed maybe", "callback 'adcolony_video_viewed': needs true or false"},
        {"shot picture.jpg", "shot writes a .png file"},
        {"windowshot picture.jpg", "windowshot writes a .png file"},
        {"dump state.txt", "dump writes a .json file"},
        {"shot blocker/x.png", "cannot write 'blocker/x.png'"},
        {"windowshot blocker/x.png", "cannot write 'blocker/x.png'"},
        {"dump blocker/x.json", "cannot write 'blocker/x.json'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        TempDir dir;
        // A regular file in the place of a folder makes blocker/x.png impossible to create for any
        // user, root included, which folder permissions would not ensure.
        e2e::writeFile(dir.path() / "blocker", "a file where a directory would have to be");
        // The bad line is line 4; the good lines around it must not hide or shift it.
        RunResult run = e2e::runScript(dir, std::string("# header\n\nwait 0.1\n") + c.line + "\ndump after.json\n");
        // A script error exits with 1, while a command line error exits with 2 (see
        // UsageErrorsExitTwo), so a caller can tell them apart.
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(hasLineStartingWith(run.err, std::string("test.script:4: ") + c.reason)) << run.err;
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "after.json")) << "the script went on after the error";
    }
}

TEST(Binary, SyntaxErrorsStopBeforeAnythingRuns) {
    for (const char* bad : {"tapp 1 2", "callback no_such_callback"}) {
        SCOPED_TRACE(bad);
        TempDir dir;
        RunResult run = e2e::runScript(dir, std::string("dump first.json\n") + bad + "\n");
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(hasLineStartingWith(run.err, "test.script:2: ")) << run.err;
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "first.json"));
    }
}

TEST(Binary, ScriptWordsAreQuotedCutShortAndAByteOrderMarkIsSkipped) {
    TempDir dir;
    // 1 << 20 is 1,048,576 characters, all in one word.
    const std::string huge(1 << 20, 'w');
    RunResult run = e2e::runScript(dir, "tap 1 " + huge + "\n");
    EXPECT_EQ(run.status, 1);
    // The expected start is 71 characters long: 27 up to the opening quote, 40 of the word, then
    // three dots and the closing quote. That leaves room for other log text under the limit of 200
    // below. On failure only the size is printed, since the text itself could be a megabyte.
    EXPECT_TRUE(hasLineStartingWith(run.err, "test.script:1: bad number '" + huge.substr(0, 40) + "...'"))
        << run.err.size();
    EXPECT_LT(run.err.size(), 200u);

    TempDir bom;
    // The word after the mark has to begin with a letter that is not a hex digit. With `dump`
    // first, the compiler would read its d as part of the \xBF escape; such a script would need
    // the literal split in two.
    RunResult marked = e2e::runScript(bom, "\xEF\xBB\xBFwait 0.1\ndump state.json\n");
    EXPECT_EQ(marked.status, 0) << marked.err;
    EXPECT_TRUE(std::filesystem::exists(bom.path() / "state.json"));
}

// The flag itself is well formed, so an absent file counts as a script error with status 1 and not
// as a usage error with status 2.
TEST(Binary, MissingScriptFileIsAScriptError) {
    TempDir dir;
    RunResult run =
        e2e::runOrvandel({"--headless", "--data-dir", dir / "data", "--script", "absent.script"}, dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("absent.script"), std::string::npos) << run.err;
}

TEST(Binary, UsageErrorsExitTwo) {
    // The flags listed alone are the last word of their command line, so there is no value left
    // for them to take. The window sizes cover a zero side, a third number, a missing side, and
    // 16385, which is refused although it fits an int.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--headless", "extra"},
        {"--script"},
        {"--data-dir"},
        {"--resources"},
        {"--window", "big"},
        {"--window", "0x100"},
        {"--window", "640x480x2"},
        {"--privacy-url"},
        {"--developer-url"},
        // Sizes that overflow an int (4294967297 would wrap to 1), signs and stray characters.
        {"--window", "4294967297x768"},
        {"--window", "576x4294967297"},
        {"--window", "-576x768"},
        {"--window", "+576x768"},
        {"--window", "576x"},
        {"--window", "16385x768"},
        {"--window", "576 x768"},
    };
    TempDir dir;
    for (const auto& args : cases) {
        // Some cases hold only the flag, so args[1] may be read only after the size check.
        SCOPED_TRACE(args.front() + (args.size() > 1 ? " " + args[1] : ""));
        RunResult run = e2e::runOrvandel(args, dir.path());
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("usage:"), std::string::npos);
    }
    // Help that was asked for goes to standard output with status 0; the usage text after a
    // mistake goes to standard error with status 2.
    RunResult help = e2e::runOrvandel({"--help"}, dir.path());
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--headless"), std::string::npos);
}

TEST(Binary, AnAssetFolderWithoutThePicturesExitsTwoBeforeAnythingStarts) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "empty");
    // One folder does not exist and the other exists but holds nothing; both must be refused, and
    // the message must name the folder.
    for (const std::string& folder : {dir / "missing", dir / "empty"}) {
        SCOPED_TRACE(folder);
        RunResult run = e2e::runOrvandel({"--headless", "--data-dir", dir / "data", "--resources", folder}, dir.path());
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(folder), std::string::npos) << run.err;
        // Exactly one newline means the message is a single line and nothing else was logged to
        // standard error before the exit.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "data/store.sqlite"));
    }
}

// A hung headless run can be stopped like any program: SIGTERM gives 143, SIGINT 130.
TEST(Binary, HeadlessRunsEndOnTerminationSignals) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        TempDir dir;
        // 86400 seconds is the longest wait the script language accepts, so the run cannot reach
        // its own end while the test is watching.
        e2e::writeFile(dir.path() / "long.script", "wait 86400\n");
        // The process is started by hand because the test needs its pid to send the signal while
        // it is still running.
        const pid_t pid = fork();
        if (pid == 0) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            const std::string script = dir / "long.script", data = dir / "data";
            execl(ORVANDEL_BINARY, ORVANDEL_BINARY, "--data-dir", data.c_str(), "--script", script.c_str(), nullptr);
            // Reached only when execl fails. _exit leaves without running the exit handlers or
            // flushing the buffers that the child copied from the test program, and 127 then fails
            // the status check below.
            _exit(127);
        }
        // This must come before the kill: a failed fork returns -1, and kill(-1, ...) would signal
        // every process the user is allowed to signal.
        ASSERT_GT(pid, 0);
        // Once the store exists the game has booted and is deep in the long wait.
        for (int i = 0; i < 500 && !std::filesystem::exists(dir.path() / "data/store.sqlite"); ++i) usleep(10000);
        // The loop above polls for at most 500 * 10 ms = 5 s. The extra 200 ms lets the run get
        // from creating the store into the wait.
        usleep(200000);
        kill(pid, signal);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // WIFEXITED holds only if the process caught the signal and exited by itself. The default
        // action of either signal would kill it, and there would be no exit status to read.
        ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself, status " << status;
        // SIGTERM is 15 and SIGINT is 2, hence 143 and 130.
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
    }
}

TEST(Binary, VersionAndAMissingDisplayExplainThemselves) {
    TempDir dir;
    RunResult version = e2e::runOrvandel({"--version"}, dir.path());
    EXPECT_EQ(version.status, 0);
    // The version macro has to be a string literal, as it is joined to its neighbours at compile
    // time. The whole output is compared, so any other text on standard output fails the test.
    EXPECT_EQ(version.out, "orvandel " ORVANDEL_VERSION "\n");

    // runOrvandel asks SDL for its offscreen driver; a player's machine without a display has none set.
    const pid_t pid = fork();
    // The variables are cleared in the child alone, so the test program and its later runs keep
    // their environment. Only standard error is redirected, to a file that the parent reads.
    if (pid == 0) {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("SDL_VIDEODRIVER");
        const int err = open((dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(err, 2);
        const std::string data = dir / "data";
        execl(ORVANDEL_BINARY, ORVANDEL_BINARY, "--data-dir", data.c_str(), nullptr);
        _exit(127);
    }
    int status = 0;
    // Waiting first guarantees that the child has finished writing before its err file is read.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    const std::string err = e2e::readFile(dir.path() / "err");
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    // What an installed game can do: the tree's scripts are not installed.
    EXPECT_NE(err.find("orvandel --headless --autoplay --shots DIR"), std::string::npos) << err;
    EXPECT_EQ(err.find("scripts/"), std::string::npos) << err;
}

TEST(Binary, HeadlessWithoutScriptRunsAndExitsZero) {
    TempDir dir;
    // The flags that UsageErrorsExitTwo gives without a value or with a bad one get good values
    // here, so status 0 also shows that they are accepted.
    RunResult run = e2e::runOrvandel({"--headless", "--data-dir", dir / "data", "--privacy-url", "https://x.example/p",
                                      "--developer-url", "https://x.example/d", "--window", "640x480"},
                                     dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    // The game saved its first launch in the chosen directory.
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "data/store.sqlite"));
}

TEST(Binary, DumpHasEveryFieldWithItsType) {
    TempDir dir;
    RunResult run = e2e::runScript(dir, "wait 2\ndump d.json\n");
    ASSERT_EQ(run.status, 0) << run.err;
    json d = json::parse(e2e::readFile(dir.path() / "d.json"));
    ASSERT_TRUE(d.is_object());
    // at() throws when a key is missing, which fails the test, so each of these lines checks that
    // the field exists as well as its type.
    EXPECT_TRUE(d.at("time").is_number());
    EXPECT_TRUE(d.at("frame").is_number_integer());
    // `wait 2` is 2 * 60 = 120 frames; the dump command must not add one of its own.
    EXPECT_EQ(d.at("frame"), 120);
    EXPECT_NEAR(d.at("time").get<double>(), 2.0, 1e-6);
    EXPECT_EQ(d.at("scene"), "Main_screen");
    EXPECT_TRUE(d.at("input_enabled").is_boolean());

    ASSERT_TRUE(d.at("game_state").is_object());
    EXPECT_EQ(d.at("game_state").at("isIphone5"), true);
    EXPECT_TRUE(d.at("game_state").at("whichLevel").is_number_integer());
    EXPECT_TRUE(d.at("game_state").at("is_loading").is_boolean());

    // Typed store values: the ratio is a float, the flags are booleans.
    ASSERT_TRUE(d.at("store").is_object());
    // The ratio must be written as 1.0: a plain 1 would parse as an integer and fail here,
    // although the two compare as equal.
    EXPECT_TRUE(d.at("store").at("adScaleRatio").is_number_float());
    EXPECT_EQ(d.at("store").at("adScaleRatio"), 1.0);
    EXPECT_TRUE(d.at("store").at("isfirstrun").is_boolean());
    EXPECT_EQ(d.at("store").at("isRequestedHint"), false);

    ASSERT_TRUE(d.at("platform").is_array());
    // The list must not be empty, or the at(0) below would throw.
    ASSERT_FALSE(d.at("platform").empty());
    const json& first = d.at("platform").at(0);
    EXPECT_EQ(first.at("call"), "screen_name");
    EXPECT_EQ(first.at("args"), json::array({"Zantoria:AppStart"}));
    EXPECT_TRUE(first.at("time").is_number());

    ASSERT_TRUE(d.at("sounds").at("effects").is_array());
    const json& music = d.at("sounds").at("music");
    EXPECT_TRUE(music.at("file").is_string());
    EXPECT_TRUE(music.at("playing").is_boolean());
    EXPECT_TRUE(music.at("volume").is_number());

    ASSERT_TRUE(d.at("nodes").is_array());
    ASSERT_FALSE(d.at("nodes").empty());
    // A single node may have a null image, so the loop accepts both kinds; this flag makes sure
    // that at least one node does name a picture.
    bool sawImage = false;
    for (const json& n : d.at("nodes")) {
        SCOPED_TRACE(n.dump());
        EXPECT_TRUE(n.at("name").is_string() && !n.at("name").get<std::string>().empty());
        EXPECT_TRUE(n.at("image").is_string() || n.at("image").is_null());
        sawImage = sawImage || n.at("image").is_string();
        for (const char* key : {"x", "y", "scale_x", "scale_y", "rotation"}) EXPECT_TRUE(n[key].is_number()) << key;
        EXPECT_TRUE(n.at("opacity").is_number_integer());
        EXPECT_GE(n.at("opacity").get<int>(), 0);
        EXPECT_LE(n.at("opacity").get<int>(), 255);
        EXPECT_TRUE(n.at("visible").is_boolean());
        EXPECT_TRUE(n.at("tag").is_number_integer());
        EXPECT_TRUE(n.at("z").is_number_integer());
        EXPECT_TRUE(n.at("actions").is_number_integer());
        ASSERT_TRUE(n.at("box").is_array());
        ASSERT_EQ(n.at("box").size(), 4u);
        for (const json& v : n.at("box")) EXPECT_TRUE(v.is_number());
    }
    EXPECT_TRUE(sawImage);
}

TEST(Binary, SameScriptGivesIdenticalDumps) {
    const std::string script = R"(wait 1.2
tap 384 300
drag 100 900 600 200 7
wait 1.7
dump d.json
tap 700 60
wait 3
dump e.json
)";
    // Each run gets its own folder, so the second cannot pick up a store saved by the first and
    // differ for that reason.
    TempDir a, b;
    ASSERT_EQ(e2e::runScript(a, script).status, 0);
    ASSERT_EQ(e2e::runScript(b, script).status, 0);
    for (const char* name : {"d.json", "e.json"}) {
        const std::string first = e2e::readFile(a.path() / name), second = e2e::readFile(b.path() / name);
        // Two empty texts would compare as equal, so an empty dump has to fail before the
        // comparison.
        ASSERT_FALSE(first.empty());
        EXPECT_EQ(first, second) << name;
    }
}

// A shot is the frame; a window shot the window at its size (the frame's own without --window).
TEST(Binary, ShotWritesTheFrameAndWindowshotTheWindow) {
    // Checks the start of the PNG only: 8 bytes of signature, 4 of chunk length, the name IHDR at
    // 12, then the width at 16 and the height at 20. That is why 24 bytes are enough. A failing
    // ASSERT leaves this lambda, not the test.
    const auto expectPng = [](const std::filesystem::path& path, uint32_t width, uint32_t height) {
        SCOPED_TRACE(path.filename().string());
        const std::string png = e2e::readFile(path);
        ASSERT_GE(png.size(), 24u);
        EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
        EXPECT_EQ(png.substr(12, 4), "IHDR");
        // Each byte goes through uint8_t first because char may be signed. 1920 is 00 00 07 80,
        // and a signed 0x80 would widen to a negative number and set all the higher bits.
        auto be32 = [&png](size_t at) {
            return (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16) |
                   (uint32_t(uint8_t(png[at + 2])) << 8) | uint32_t(uint8_t(png[at + 3]));
        };
        EXPECT_EQ(be32(16), width);
        EXPECT_EQ(be32(20), height);
    };
    TempDir dir;
    RunResult run = e2e::runScript(dir, "wait 1.5\nshot main.png\nwindowshot window.png\n");
    ASSERT_EQ(run.status, 0) << run.err;
    expectPng(dir.path() / "main.png", 768, 1024);
    expectPng(dir.path() / "window.png", 768, 1024);

    e2e::writeFile(dir.path() / "wide.script", "wait 1.5\nshot wide-main.png\nwindowshot wide.png\n");
    // Only the window shot follows --window: the frame keeps its 768 x 1024 whatever the window's
    // size.
    run = e2e::runOrvandel({"--window", "1920x1080", "--script", "wide.script"}, dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    expectPng(dir.path() / "wide-main.png", 768, 1024);
    expectPng(dir.path() / "wide.png", 1920, 1080);
}

// A script taps where the button is seen, after the squeeze: 512 + (472 - 512) * 0.85 = 478. The
// squeeze is vertical, so x stays 274. If the button or the squeeze changes, the tap has to be
// worked out again.
TEST(Binary, ExitPopupYesEndsTheRunWithStatusZero) {
    TempDir dir;
    // The back key opens the exit popup; its yes button sits at (274, 472) of the main screen's
    // layer, which the tall-screen squeeze (0.85 about y 512) shows at y 478.
    RunResult run = e2e::runScript(dir, "wait 2\nback\nwait 0.5\ntap 274 478\nwait 1\ndump after.json\n");
    // Ending through the popup counts as success although script lines are left; the dump after
    // the tap is there only to show that they did not run.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "after.json")) << "the run went on after the game ended";
}

}  // namespace

namespace {

TEST(Binary, TourReachesEveryScreenItVisits) {
    TempDir dir;
    RunResult run = e2e::runOrvandel(
        {"--headless", "--data-dir", dir / "data", "--script", std::string(ORVANDEL_SOURCE_DIR) + "/tools/tour.script"},
        dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    // The file names must match those that tools/tour.script writes. Main_screen is expected
    // twice, before and after the map, so the tour must also find its way back.
    const std::pair<const char*, const char*> stops[] = {
        {"02-main-screen.json", "Main_screen"},
        {"04-level-map.json", "Level_screen"},
        {"05-main-screen-again.json", "Main_screen"},
    };
    for (const auto& [file, scene] : stops) {
        json d = json::parse(e2e::readFile(dir.path() / "out/tour" / file));
        EXPECT_EQ(d.at("scene"), scene) << file;
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "out/tour/01-splash.png"));
}

}  // namespace
