// The monkey on the real game: many random events over every screen without a failure, the same
// seed giving the same play, a crash-free drawn run of the binary, and a screen with no way off
// it caught as a trap with the event and seed that replay it.
#include "platform/qa/Monkey.h"

#include <gtest/gtest.h>

#include "e2e/RunBinary.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "platform/qa/TestHost.h"

namespace {

qa::HostOptions logicOnly() {
    qa::HostOptions options;
    options.renderer = false;  // as `--monkey` plays: the game's logic, undrawn
    return options;
}

TEST(Monkey, ThousandsOfEventsOverEveryScreenFindNoFailure) {
    qa::TestHost host(logicOnly());
    host.boot();
    qa::MonkeyOptions options;
    options.events = 4000;
    options.seed = 3;
    const qa::MonkeyReport report = qa::runMonkey(host, options);
    ASSERT_TRUE(report.ok) << report.failure;
    EXPECT_EQ(report.events, 4000u);
    // Every screen of the tour had its share of the events, and the monkey found the screens' ways off.
    for (const std::string& screen : qa::monkeyScreens()) {
        bool played = false;
        for (const auto& [name, count] : report.perScreen) played |= name == screen && count > 100;
        EXPECT_TRUE(played) << screen;
    }
    EXPECT_GT(report.leaves, 10u);
}

TEST(Monkey, TheSameSeedPlaysTheSameGame) {
    const auto play = [](uint64_t seed) {
        qa::TestHost host(logicOnly());
        host.boot();
        qa::MonkeyOptions options;
        options.events = 600;
        options.seed = seed;
        const qa::MonkeyReport report = qa::runMonkey(host, options);
        return std::make_tuple(report.ok, report.virtualSeconds, report.leaves, report.exits, report.perScreen,
                               host.dump().dump());
    };
    EXPECT_EQ(play(5), play(5));
    EXPECT_NE(std::get<5>(play(5)), std::get<5>(play(6)));
}

// A screen drawing one button that does nothing: no touch changes anything, and nothing leads off it.
class Trap : public engine::Layer {
public:
    Trap() {
        auto* button = addChild(engine::Sprite::create("done.png"));
        button->setName("deadButton");
        button->setPosition(384, 512);
    }
};

TEST(Monkey, AScreenWithNoWayOutIsATrapReportedWithItsSeedAndEvent) {
    qa::TestHost host(logicOnly());
    host.boot();
    qa::MonkeyOptions options;
    options.events = 5000;
    options.seed = 11;
    options.screens = {"Trap"};
    options.show = [](qa::TestHost& h, const std::string&) {
        auto scene = engine::Scene::create();
        scene->addChild(std::make_unique<Trap>());
        h.runScene(std::move(scene));
        return true;
    };
    const qa::MonkeyReport report = qa::runMonkey(host, options);
    ASSERT_FALSE(report.ok);
    EXPECT_LT(report.failedEvent, 5000u);
    EXPECT_NE(report.failure.find("no way out of Trap for 60 s"), std::string::npos) << report.failure;
    EXPECT_NE(report.failure.find("at event " + std::to_string(report.failedEvent) + " of seed 11"), std::string::npos)
        << report.failure;
    EXPECT_NE(report.failure.find("--monkey 5000 --seed 11"), std::string::npos) << report.failure;
    EXPECT_NE(report.state.at("scene").get<std::string>().find("Trap"), std::string::npos);
}

// The binary's own run, drawn, so the drawing of every screen is under the monkey too (and,
// in the sanitizer build, under ASan and UBSan, whose reports end the run with a failure).
TEST(Monkey, TheBinaryPlaysDrawnAndSaysSo) {
    e2e::TempDir dir;
    const e2e::RunResult run = e2e::runOrvandel({"--monkey", "45", "--seed", "2", "--draw"}, dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("monkey: 45 events, seed 2"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("monkey: no failure"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("monkey: Main_screen from event 0"), std::string::npos) << run.err;
}

TEST(Monkey, ABadCountIsRefused) {
    e2e::TempDir dir;
    for (const char* bad : {"0", "12x", ""}) {
        const e2e::RunResult run = e2e::runOrvandel({"--monkey", bad}, dir.path());
        EXPECT_EQ(run.status, 2) << bad;
        EXPECT_NE(run.err.find("--monkey needs a count of events"), std::string::npos) << run.err;
    }
}

}  // namespace
