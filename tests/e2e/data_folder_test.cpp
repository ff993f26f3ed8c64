// The data folder from the command line: one the game cannot have is refused before anything
// starts, as a bad asset folder is.
// The game runs as an unprivileged user here, since root writes into read-only folders.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "e2e/RunBinary.h"

namespace {

namespace fs = std::filesystem;
using e2e::RunResult;
using e2e::TempDir;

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

}  // namespace
