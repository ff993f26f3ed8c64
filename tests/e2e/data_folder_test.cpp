// The data folder from the command line: one the game cannot have is refused before anything
// starts, as a bad asset folder is; one it can read but not write plays, and says so on screen.
// The game runs as an unprivileged user here, since root writes into read-only folders.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "e2e/RunBinary.h"

namespace {

namespace fs = std::filesystem;
using e2e::RunResult;
using e2e::TempDir;
using nlohmann::json;

// In the child: the game as "nobody" when the tests run as root, so that modes hold.
void dropPrivileges() {
    if (geteuid() != 0) return;
    constexpr uid_t NOBODY = 65534;
    if (setgroups(0, nullptr) != 0 || setgid(NOBODY) != 0 || setuid(NOBODY) != 0) _exit(125);
}

// A test folder everyone may enter, with `out/` for what the game writes besides its data.
struct OpenTempDir {
    OpenTempDir() {
        fs::permissions(dir.path(), fs::perms::all & ~fs::perms::group_write & ~fs::perms::others_write);
        fs::create_directories(dir.path() / "out");
        fs::permissions(dir.path() / "out", fs::perms::all);
    }
    TempDir dir;
};

TEST(DataFolder, OneThatIsAFileOrCannotBeMadeIsRefusedWithStatusTwoAndOneLine) {
    OpenTempDir open;
    const TempDir& dir = open.dir;
    e2e::writeFile(dir.path() / "a-file", "not a folder\n");
    fs::create_directories(dir.path() / "locked");
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(dir.path() / "locked", readOnly);
    struct Case {
        const char* what;
        std::string folder;
        const char* says;
    };
    const Case cases[] = {
        {"a file", dir / "a-file", "is a file"},
        {"under a file", dir / "a-file/data", "cannot be made"},
        {"in a folder that cannot be written", dir / "locked/data", "cannot be made"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult run = e2e::runOrvandel({"--headless", "--data-dir", c.folder, "--script", "absent.script"},
                                               dir.path(), dropPrivileges);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_NE(run.err.find("'" + c.folder + "'"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("absent.script"), std::string::npos) << "the script was looked for: " << run.err;
    }
    EXPECT_EQ(e2e::readFile(dir.path() / "a-file"), "not a folder\n");
    EXPECT_TRUE(fs::is_empty(dir.path() / "locked"));
}

// What the dumps say of the notice: whether it is on the screen, and whether it was put away.
struct NoticeSeen {
    std::string scene;
    bool shown = false;
    bool dismissed = false;
};

NoticeSeen noticeIn(const fs::path& dumpFile) {
    const json dump = json::parse(e2e::readFile(dumpFile));
    NoticeSeen seen{dump.at("scene"), false, dump.at("game_state").at("progressNoticeDismissed")};
    for (const json& node : dump.at("nodes")) seen.shown = seen.shown || node.at("name") == "progressNotice";
    return seen;
}

TEST(DataFolder, AReadOnlyOnePlaysAndANoticeSaysSoUntilItsOkIsTapped) {
    OpenTempDir open;
    const TempDir& dir = open.dir;
    // A first launch makes the store; the folder and the file are then made read-only.
    const fs::path data = dir.path() / "data";
    ASSERT_EQ(e2e::runOrvandel({"--headless", "--data-dir", data, "--script", "/dev/null"}, dir.path()).status, 0);
    ASSERT_TRUE(fs::is_regular_file(data / "store.sqlite"));
    for (const auto& entry : fs::directory_iterator(data))
        fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const std::string storeBefore = e2e::readFile(data / "store.sqlite");

    e2e::writeFile(dir.path() / "notice.script",
                   "wait 2\n"                     // the splash, then the title
                   "dump out/title.json\n"        //
                   "tap 300 960\n"                // on the card's text: the card stays
                   "dump out/text-tapped.json\n"  //
                   "tap 600 587\n"                // play: the map comes, and the card with it
                   "wait 5\n"                     // past the map's loading card
                   "dump out/map.json\n"          //
                   "shot out/map.png\n"           //
                   "tap 566 918\n"                // its OK button
                   "dump out/dismissed.json\n"    //
                   "scene Main_screen\n"          // a new screen does not bring it back
                   "wait 1\n"                     //
                   "dump out/title-again.json\n");
    const RunResult run =
        e2e::runOrvandel({"--headless", "--data-dir", data, "--script", "notice.script"}, dir.path(), dropPrivileges);
    ASSERT_EQ(run.status, 0) << run.err;

    const NoticeSeen title = noticeIn(dir.path() / "out/title.json");
    EXPECT_EQ(title.scene, "Main_screen");
    EXPECT_TRUE(title.shown) << "no notice on the title";
    const NoticeSeen textTapped = noticeIn(dir.path() / "out/text-tapped.json");
    EXPECT_TRUE(textTapped.shown && !textTapped.dismissed) << "a tap on the card's text put it away";
    const NoticeSeen map = noticeIn(dir.path() / "out/map.json");
    EXPECT_EQ(map.scene, "Level_screen");
    EXPECT_TRUE(map.shown) << "the notice did not follow to the next screen before it was put away";
    const NoticeSeen dismissed = noticeIn(dir.path() / "out/dismissed.json");
    EXPECT_FALSE(dismissed.shown);
    EXPECT_TRUE(dismissed.dismissed);
    const NoticeSeen again = noticeIn(dir.path() / "out/title-again.json");
    EXPECT_EQ(again.scene, "Main_screen");
    EXPECT_FALSE(again.shown) << "the notice came back after its OK";

    // The log says it once too, and the store is left exactly as it was.
    size_t said = 0;
    for (size_t at = run.err.find("progress will not be kept"); at != std::string::npos;
         at = run.err.find("progress will not be kept", at + 1))
        ++said;
    EXPECT_EQ(said, 1u) << run.err;
    EXPECT_EQ(e2e::readFile(data / "store.sqlite"), storeBefore);
    fs::permissions(data, fs::perms::owner_all);  // so that the folder can be removed
}

// A folder the game can write gets no notice.
TEST(DataFolder, AWritableOneShowsNoNotice) {
    OpenTempDir open;
    const TempDir& dir = open.dir;
    e2e::writeFile(dir.path() / "title.script", "wait 2\ndump out/title.json\n");
    const RunResult run = e2e::runOrvandel({"--headless", "--data-dir", dir / "out/data", "--script", "title.script"},
                                           dir.path(), dropPrivileges);
    ASSERT_EQ(run.status, 0) << run.err;
    const NoticeSeen title = noticeIn(dir.path() / "out/title.json");
    EXPECT_EQ(title.scene, "Main_screen");
    EXPECT_FALSE(title.shown);
}

// Links planted at the names the game writes in its data folder are not followed: their targets
// are neither made nor written, and the game still plays.
TEST(DataFolder, LinksPlantedAtItsFileNamesAreNotFollowed) {
    OpenTempDir open;
    const TempDir& dir = open.dir;
    const fs::path data = dir / "out/data";
    fs::create_directories(data);
    for (const char* name : {"orvandel.lock", "store.sqlite"})
        fs::create_symlink(dir.path() / "out" / (std::string(name) + ".target"), data / name);
    e2e::writeFile(dir.path() / "title.script", "wait 2\ndump out/title.json\n");
    const RunResult run =
        e2e::runOrvandel({"--headless", "--data-dir", data, "--script", "title.script"}, dir.path(), dropPrivileges);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(noticeIn(dir.path() / "out/title.json").scene, "Main_screen");
    for (const char* name : {"orvandel.lock", "store.sqlite"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(fs::exists(dir.path() / "out" / (std::string(name) + ".target")));
        EXPECT_TRUE(fs::is_symlink(data / name));
    }
}

}  // namespace
