// Two copies of the game started at once on one data folder: exactly one plays, the other says
// so and leaves with status 0, and the store comes through every time. The tests run a few
// pairs; ORVANDEL_RACE_PAIRS=200 runs the full campaign.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <string>

#include "e2e/RunBinary.h"

namespace {

using e2e::TempDir;

// Unset, not a number, zero or negative all fall back to 8 pairs, because atoi gives 0 for text
// without digits.
int pairCount() {
    const char* text = std::getenv("ORVANDEL_RACE_PAIRS");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 8;
}

// The store file opens cleanly and holds the first launch's seeding.
int seededKeys(const std::string& file) {
    sqlite3* db = nullptr;
    // Stays -1 when opening, preparing or stepping fails, which keeps a broken store apart from
    // one with no matching rows.
    int keys = -1;
    // Read-only, so a missing store is an error here and is not created by the check.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* q = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM kv WHERE key LIKE '%Locked' AND value = 1", -1, &q, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(q) == SQLITE_ROW)
            keys = sqlite3_column_int(q, 0);
        // Before the close, which refuses while a statement is open. Finalizing a null statement
        // does nothing.
        sqlite3_finalize(q);
    }
    sqlite3_close(db);
    return keys;
}

TEST(InstanceRace, OneCopyPerDataFolderAndTheStoreSurvives) {
    // Shared by all pairs: the first pair races to make the store, later ones to open the one
    // already there.
    TempDir dir;
    // Keeps the playing copy up for a while, so that the other one finds it running.
    e2e::writeFile(dir.path() / "play.script", "wait 1\n");
    const std::string data = dir / "data";
    const int pairs = pairCount();
    for (int pair = 0; pair < pairs; ++pair) {
        SCOPED_TRACE("pair " + std::to_string(pair));
        TempDir a, b;
        auto start = [&](const TempDir& cwd) {
            const pid_t pid = fork();
            if (pid == 0) {
                const int out = open((cwd / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                // The child's stderr goes to its own file and stays so across the exec; the parent
                // searches it later.
                dup2(out, 2);
                setenv("SDL_VIDEODRIVER", "offscreen", 1);
                setenv("SDL_AUDIODRIVER", "dummy", 1);
                const std::string script = dir / "play.script";
                execl(ORVANDEL_BINARY, ORVANDEL_BINARY, "--data-dir", data.c_str(), "--script", script.c_str(),
                      nullptr);
                // Reached only if the exec failed. The status 127 then fails the checks for 0
                // below.
                _exit(127);
            }
            return pid;
        };
        // Both are forked before either is waited for, otherwise they would run one after the
        // other.
        const pid_t first = start(a), second = start(b);
        int statusA = 0, statusB = 0;
        waitpid(first, &statusA, 0);
        waitpid(second, &statusB, 0);
        // A copy killed by a signal has no exit status to read, so this comes first.
        ASSERT_TRUE(WIFEXITED(statusA) && WIFEXITED(statusB));
        EXPECT_EQ(WEXITSTATUS(statusA), 0);
        EXPECT_EQ(WEXITSTATUS(statusB), 0);
        const std::string said = "the game is already running";
        const bool aRefused = e2e::readFile(a.path() / "err").find(said) != std::string::npos;
        const bool bRefused = e2e::readFile(b.path() / "err").find(said) != std::string::npos;
        // Fails both when neither copy was refused and when both were.
        EXPECT_NE(aRefused, bRefused) << "exactly one copy of the pair must play";
        EXPECT_EQ(seededKeys(data + "/store.sqlite"), 110);
        // No store may have been set aside under a ".corrupt-" name, in this pair or an earlier
        // one.
        for (const auto& entry : std::filesystem::directory_iterator(data))
            ASSERT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
    }
}

}  // namespace
