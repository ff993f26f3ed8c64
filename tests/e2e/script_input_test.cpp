// Script input that must not reach the game: numbers no float can hold.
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

TEST(ScriptNumbers, TheLargestFloatsStillPass) {
    std::vector<qa::ScriptCommand> commands;
    const qa::ScriptResult parsed = qa::parseScript(
        "test.script", "tap 3.4e38 -3.4e38\ndrag -3.4e38 0 3.4e38 1e-45 2\ncallback scale_up_view 2\n", commands);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].numbers, (std::vector<double>{3.4e38, -3.4e38}));
}

}  // namespace
