// The bot on the real game: the binary plays all seven levels headless from the title to the
// last done button, and a level it cannot finish is named with its step.
#include "platform/qa/Autoplay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "RunBinary.h"
#include "engine/Node.h"
#include "platform/qa/TestHost.h"

namespace fs = std::filesystem;

namespace {

TEST(Autoplay, TheBinaryFinishesAllSevenLevelsHeadless) {
    e2e::TempDir dir;
    // The photo level saves its picture to the pictures folder: keep it inside the run's folder.
    const std::string pictures = dir / "pictures";
    setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
    const e2e::RunResult run = e2e::runOrvandel(
        {"--autoplay", "--headless", "--data-dir", dir / "data", "--dump", dir / "end.json"}, dir.path());
    unsetenv("XDG_PICTURES_DIR");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("autoplay: all 7 levels completed"), std::string::npos) << run.out;

    // Each level reached its last step, in the map's order.
    size_t at = 0;
    for (const char* last : {"SleepView: done", "BeardCleanView: done", "BeardSaving: done", "BodyWaxing: done",
                             "Makeup: done", "Dressup: done", "PhotoView: back to the map"}) {
        const size_t found = run.out.find(std::string("autoplay: ") + last, at);
        ASSERT_NE(found, std::string::npos) << last << "\n" << run.out;
        at = found;
    }

    // The game's own record of the play: back on the map, every level that unlocks another
    // did so, and the photo was taken and handed to the gallery.
    const auto dump = nlohmann::json::parse(e2e::readFile(dir.path() / "end.json"));
    EXPECT_EQ(dump.at("scene"), "Level_screen");
    for (const char* key : {"isLevel2Locked", "isLevel3Locked", "isLevel4Locked", "isLevel6Locked"})
        EXPECT_EQ(dump.at("store").at(key), false) << key;
    EXPECT_EQ(dump.at("game_state").at("whichLevel"), 6);
    int gallery = 0;
    for (const auto& call : dump.at("platform")) gallery += call.at("call") == "save_to_gallery";
    EXPECT_EQ(gallery, 1);
    EXPECT_TRUE(fs::is_regular_file(fs::path(dir / "data") / "screenshot.png"));
}

TEST(Autoplay, ALevelItCannotFinishIsNamedWithItsStep) {
    qa::HostOptions options;
    options.renderer = false;
    qa::TestHost host(options);
    host.boot();
    qa::AutoplayOptions bot;
    // The waxing level's first tool vanishes as the level starts: nothing a child can do.
    bot.frame = [&host] {
        if (host.sceneName() == "BodyWaxing")
            if (engine::Node* tool = host.node("toolSprites[0]")) tool->setVisible(false);
        host.frames(1);
    };
    const qa::AutoplayReport report = qa::autoplay(host, bot);
    EXPECT_FALSE(report.ok);
    EXPECT_EQ(report.level, "BodyWaxing");
    EXPECT_EQ(report.step, "the foam over the chest");
    EXPECT_NE(report.failure.find("toolSprites[0]"), std::string::npos) << report.failure;
    EXPECT_EQ(report.completed, (std::vector<std::string>{"SleepView", "BeardCleanView", "BeardSaving"}));
    EXPECT_EQ(report.endScene, "BodyWaxing") << "the run did not stop where the level was lost";
}

}  // namespace
