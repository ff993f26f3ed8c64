// Script input that must not reach the game: numbers no float can hold, and a `scene` in the
// middle of a screen's input hold.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/RunBinary.h"
#include "platform/qa/Script.h"
#include "platform/qa/TestHost.h"

namespace {

using e2e::TempDir;

// Parses and runs `text` on the host, as the `--script` flag would.
qa::ScriptResult runText(qa::TestHost& host, const std::string& text) {
    std::vector<qa::ScriptCommand> commands;
    qa::ScriptResult parsed = qa::parseScript("test.script", text, commands);
    if (!parsed.ok) return parsed;
    return qa::runCommands(host, "test.script", commands);
}

// Each numeric slot of each command, with `@` where the bad number goes.
std::vector<std::string> everyNumericSlot() {
    std::vector<std::string> lines = {"wait @", "callback scale_up_view @"};
    for (const char* name : {"tap", "down", "move", "up", "cancel"}) {
        lines.push_back(std::string(name) + " @ 100");
        lines.push_back(std::string(name) + " 100 @");
    }
    const std::vector<std::string> drag = {"100", "100", "300", "300", "4"};
    for (size_t slot = 0; slot < drag.size(); ++slot) {
        std::string line = "drag";
        for (size_t i = 0; i < drag.size(); ++i) line += " " + (i == slot ? std::string("@") : drag[i]);
        lines.push_back(line);
    }
    return lines;
}

// Finite as a double but infinite as a float, or not finite at all.
constexpr const char* NOT_A_FLOAT[] = {"3.5e38", "-3.5e38", "1e39", "1e308", "inf", "-inf", "+infinity", "nan", "-nan"};

TEST(ScriptNumbers, ANumberNoFloatCanHoldIsRefusedAtItsLineBeforeAnythingRuns) {
    TempDir dir;
    qa::TestHost host;
    host.boot();
    host.frames(3);
    const uint64_t frameBefore = host.frame();
    const std::string firstDump = dir / "first.json";
    for (const std::string& slot : everyNumericSlot()) {
        for (const std::string bad : NOT_A_FLOAT) {
            std::string line = slot;
            line.replace(line.find('@'), 1, bad);
            SCOPED_TRACE(line);
            // The bad line is line 3, after a dump and a wait that must not have run.
            const qa::ScriptResult result = runText(host, "dump " + firstDump + "\nwait 0.1\n" + line + "\n");
            EXPECT_FALSE(result.ok);
            const std::string reason =
                slot.starts_with("callback") ? "callback 'scale_up_view': needs a ratio" : "bad number '" + bad + "'";
            EXPECT_TRUE(result.error.starts_with("test.script:3: " + reason)) << result.error;
        }
    }
    EXPECT_EQ(host.frame(), frameBefore) << "a command ran before the check refused the script";
    EXPECT_FALSE(std::filesystem::exists(firstDump));
}

// The morning routine, opened directly, up to the toothpaste let go half way to the brush: an
// early release, which holds every listener off for 0.55 s.
constexpr const char* RELEASE_THE_PASTE_EARLY = R"(scene SleepView
wait 10.8
tap 381 311.2     # wake up once the alarm rings
wait 0.8
tap 701 764       # the remote icon
wait 0.7
tap 220 339       # the remote's button
wait 1.3
tap 710 588       # the brushing popup
wait 0.5
down 572 352      # the paste
wait 0.017
move 550 340
wait 0.017
move 520 320
wait 0.017
move 480 300
wait 0.017
up 480 300
)";

TEST(ScriptScene, ASceneDuringAnInputHoldStartsWithInputOn) {
    qa::TestHost host;
    host.boot();
    ASSERT_TRUE(runText(host, RELEASE_THE_PASTE_EARLY).ok);
    host.frames(1);  // the queued release is dispatched
    ASSERT_EQ(host.dump()["scene"], "SleepView");
    ASSERT_FALSE(host.dump()["input_enabled"].get<bool>()) << "the release did not start the hold";

    const qa::ScriptResult result = runText(host, "scene Level_screen\n");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_TRUE(host.dump()["input_enabled"].get<bool>());

    // The map really listens: level 0 tapped after the loading card opens the morning routine.
    ASSERT_TRUE(runText(host, "wait 4.2\ntap 513 201\nwait 1.2\n").ok);
    EXPECT_EQ(host.dump()["scene"], "SleepView");
    EXPECT_TRUE(host.dump()["input_enabled"].get<bool>());
}

// Released with the `up` still queued: the release and the swap land in the same frame.
TEST(ScriptScene, AReleaseInTheSwapFrameLeavesTheNewScreenListening) {
    qa::TestHost host;
    host.boot();
    ASSERT_TRUE(runText(host, RELEASE_THE_PASTE_EARLY + std::string("scene Level_screen\n")).ok);
    EXPECT_EQ(host.dump()["scene"], "Level_screen");
    EXPECT_TRUE(host.dump()["input_enabled"].get<bool>());
}

// Points near the float limit overflow on the way to view pixels and back; a million points is
// far off any screen and far from that limit.
TEST(ScriptNumbers, ACoordinateIsAtMostAMillionPointsFromTheOrigin) {
    std::vector<qa::ScriptCommand> commands;
    for (const char* line : {"tap 1000000.5 0", "drag 0 -1e7 0 0", "move 0 -1000001", "drag 1 2 3 -3.4e38"}) {
        SCOPED_TRACE(line);
        const qa::ScriptResult refused = qa::parseScript("test.script", line, commands);
        EXPECT_FALSE(refused.ok);
        EXPECT_TRUE(refused.error.starts_with("test.script:1: bad number '"));
        EXPECT_NE(refused.error.find("(a coordinate is at most 1000000 points"), std::string::npos) << refused.error;
    }
    for (const char* line : {"tap 1000000 -1000000", "drag -1e6 1e6 1e6 -1e6 100000", "cancel -0 1e-45"}) {
        SCOPED_TRACE(line);
        const qa::ScriptResult accepted = qa::parseScript("test.script", line, commands);
        EXPECT_TRUE(accepted.ok) << accepted.error;
    }
}

}  // namespace
