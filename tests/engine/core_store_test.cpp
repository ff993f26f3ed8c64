// The persisted store: restarts, types, a writer killed mid-run, and corrupt files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/PersistedKeys.h"
#include "engine/Log.h"
#include "engine/Store.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Runs the Store singleton against a real SQLite file in a temporary directory and checks what a
// later open finds there. A test writes through the setters, flushes, closes and reopens; a value
// that was set but not flushed must be gone after that. Damage, locks and write limits come from
// outside the Store, through raw SQLite connections, plain byte writes or forked children. Log
// lines are collected because their number tells a quiet open from a reported one. CoreStoreOpen
// below builds on this fixture for files whose values must be kept.
class CoreStore : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps parallel runs apart, and the test name keeps tests of one process
        // apart.
        dir = fs::temp_directory_path() / ("orvandel-store-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        setLogSink([this](const std::string& l) { logLines.push_back(l); });
    }
    void TearDown() override {
        // The store is a singleton that outlives the fixture, so it has to let go of the file
        // before the directory is deleted and before the next test opens its own.
        Store::getInstance().close();
        // The sink captures this fixture, so it must be gone before the fixture is. It goes after
        // the close, which may still log.
        setLogSink(nullptr);
        fs::remove_all(dir);
    }
    std::string file() const { return (dir / Store::FILE_NAME).string(); }
    std::vector<std::string> asideFiles() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir)) {
            const std::string name = e.path().filename().string();
            // SQLite's companion files are skipped so that one set-aside database counts once:
            // store.sqlite.corrupt-1 next to store.sqlite.corrupt-1-wal gives a single entry.
            if (name.find(".corrupt-") != std::string::npos && name.find("-wal") == std::string::npos &&
                name.find("-shm") == std::string::npos)
                out.push_back(name);
        }
        // Directory order is unspecified. Sorting as text puts the newest copy last only while the
        // numbers have one digit, since "corrupt-10" would sort before "corrupt-2".
        std::sort(out.begin(), out.end());
        return out;
    }
    fs::path dir;
    std::vector<std::string> logLines;
};

TEST_F(CoreStore, FlushedValuesSurviveARestartWithTheirTypes) {
    Store& s = Store::getInstance();
    s.open(dir.string());
    EXPECT_FALSE(s.getBoolForKey("isfirstrun"));
    EXPECT_EQ(s.getIntegerForKey("totalHint"), 0);
    EXPECT_EQ(s.getFloatForKey("adScaleRatio"), 0.0f);
    s.setBoolForKey("isfirstrun", true);
    s.setIntegerForKey("totalHint", -42);
    // 0.8125 is 13/16, which a float holds exactly, so the comparison after the restart can be
    // exact.
    s.setFloatForKey("adScaleRatio", 0.8125f);
    s.flush();
    s.setIntegerForKey("unflushed", 7);
    s.close();  // as if the process died: the unflushed write is gone

    s.open(dir.string());
    EXPECT_TRUE(s.getBoolForKey("isfirstrun"));
    EXPECT_EQ(s.getIntegerForKey("totalHint"), -42);
    EXPECT_EQ(s.getFloatForKey("adScaleRatio"), 0.8125f);
    EXPECT_FALSE(s.hasKey("unflushed"));
    // The three flushed keys and nothing else. The variant checks that follow show that the type
    // comes back from the file too, not only a convertible number.
    ASSERT_EQ(s.entries().size(), 3u);
    EXPECT_TRUE(std::holds_alternative<bool>(s.entries().at("isfirstrun")));
    EXPECT_TRUE(std::holds_alternative<int>(s.entries().at("totalHint")));
    EXPECT_TRUE(std::holds_alternative<float>(s.entries().at("adScaleRatio")));
    EXPECT_TRUE(logLines.empty());
}

TEST_F(CoreStore, GettersOfAnotherTypeConvert) {
    Store& s = Store::getInstance();
    s.open(dir.string());
    s.setFloatForKey("f", 2.75f);
    s.setIntegerForKey("i", 3);
    s.setBoolForKey("b", true);
    // 1e20 lies far outside the range of int, where a plain cast is undefined in C++. The getter
    // is expected to clamp it to the largest int.
    s.setFloatForKey("huge", 1e20f);
    // The fraction is cut off, not rounded: 2.75 gives 2.
    EXPECT_EQ(s.getIntegerForKey("f"), 2);
    EXPECT_TRUE(s.getBoolForKey("f"));
    EXPECT_EQ(s.getFloatForKey("i"), 3.0f);
    EXPECT_TRUE(s.getBoolForKey("i"));
    EXPECT_EQ(s.getIntegerForKey("b"), 1);
    EXPECT_EQ(s.getFloatForKey("b"), 1.0f);
    EXPECT_EQ(s.getIntegerForKey("huge"), std::numeric_limits<int>::max());
    EXPECT_EQ(s.getIntegerForKey("missing", 9), 9);
    s.setBoolForKey("i", false);  // a new type replaces the old one
    EXPECT_TRUE(std::holds_alternative<bool>(s.entries().at("i")));
}

// The child writes and flushes without end while reporting each finished round through a pipe. The
// parent kills it after at least 150 reports and then checks that the file holds whole rounds
// only.
TEST_F(CoreStore, WriterKilledAtRandomKeepsEveryFlushedValue) {
    int progress[2];
    ASSERT_EQ(pipe(progress), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(progress[0]);
        Store& s = Store::getInstance();
        s.open(dir.string());
        // The loop has no end condition, so the child never runs on into the parent's half of the
        // test.
        for (int i = 1;; ++i) {
            s.setIntegerForKey("count", i);
            s.setIntegerForKey("k" + std::to_string(i), i);
            s.setFloatForKey("pending", float(i));  // written, maybe never flushed
            s.flush();
            // Had this reached the file, count would read back negative and fail the comparison
            // with last.
            s.setIntegerForKey("count", -i);  // unflushed garbage in the open transaction
            // The number is sent only after flush has returned, so each number the parent reads
            // stands for a round that must survive the kill.
            if (write(progress[1], &i, sizeof i) != sizeof i) _exit(1);
        }
    }
    // With the parent's own write end closed, read reports end of file if the child dies early,
    // instead of blocking for ever.
    close(progress[1]);
    int last = 0, n = 0;
    while (last < 150 && read(progress[0], &n, sizeof n) == sizeof n) last = n;
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(progress[0]);
    // The child must have died from the signal; a normal exit would mean that its pipe write
    // failed and nothing was interrupted.
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_GE(last, 150);

    Store& s = Store::getInstance();
    s.open(dir.string());
    EXPECT_TRUE(logLines.empty()) << logLines.front();  // opened cleanly: nothing moved aside
    const int count = s.getIntegerForKey("count");
    // The file may be ahead of the parent: rounds can be flushed while their numbers still wait in
    // the pipe, or the kill can fall between flush and write. With last at 150, a count of 163 is
    // fine and 149 is a lost flush.
    EXPECT_GE(count, last);
    // count and its k key were set before the same flush, so a saved count of 163 requires k1 to
    // k163, each with its own number.
    for (int i = 1; i <= count; ++i) ASSERT_EQ(s.getIntegerForKey("k" + std::to_string(i)), i) << i;
    // A key beyond count would mean that half of a round was kept.
    EXPECT_FALSE(s.hasKey("k" + std::to_string(count + 1)));
    EXPECT_TRUE(asideFiles().empty());
}

TEST_F(CoreStore, CorruptFilesAreMovedAsideKeptAndReplacedByDefaults) {
    // One way of ruining the file, applied to the path while the store is closed.
    struct Case {
        const char* what;
        std::function<void(const std::string&)> spoil;
    };
    const Case cases[] = {
        {"not a database",
         [](const std::string& path) { std::ofstream(path) << "this is not a database, just some text"; }},
        {"someone else's schema",
         [](const std::string& path) {
             sqlite3* db = nullptr;
             sqlite3_open(path.c_str(), &db);
             // This is a healthy SQLite database, so only the absence of the kv table can give it
             // away.
             sqlite3_exec(db, "CREATE TABLE users (name TEXT)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
        {"damaged pages",
         [](const std::string& path) {
             {
                 sqlite3* db = nullptr;
                 sqlite3_open(path.c_str(), &db);
                 sqlite3_exec(db, "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)",
                              nullptr, nullptr, nullptr);
                 for (int i = 0; i < 300; ++i) {
                     const std::string sql =
                         "INSERT INTO kv VALUES ('key" + std::to_string(i) + "', 1, " + std::to_string(i) + ")";
                     sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
                 }
                 sqlite3_close(db);
             }
             // Scribble over the second page (the table's b-tree), leaving the header intact.
             std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
             // Pages count from 1, so with pages of 4096 bytes the second starts at offset 4096.
             // The junk covers bytes 4104 to 6103 and leaves page 1 untouched.
             f.seekp(4096 + 8);
             const std::string junk(2000, '\x5a');
             f.write(junk.data(), std::streamsize(junk.size()));
         }},
    };
    int expectedAside = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Store::getInstance().close();
        // The round before left a working store under this name, which would otherwise be there
        // when the next case spoils the path.
        fs::remove(file());
        c.spoil(file());
        // Taken before the open, so that the copy moved aside can be compared with what was there.
        const auto before = fs::file_size(file());
        logLines.clear();
        Store& s = Store::getInstance();
        s.open(dir.string());
        // All cases share one directory, so the copies add up: one after the first case, three
        // after the last.
        ++expectedAside;
        ASSERT_EQ(logLines.size(), 1u);
        EXPECT_NE(logLines[0].find("store.sqlite"), std::string::npos);
        const auto aside = asideFiles();
        ASSERT_EQ(aside.size(), size_t(expectedAside));  // earlier copies are kept: N is unique
        // The last name in the sorted list is the copy made in this round; an equal size shows it
        // was not cut short.
        EXPECT_EQ(fs::file_size(dir / aside.back()), before);
        EXPECT_TRUE(s.entries().empty());
        // In the damaged-pages case key5 was stored as 5, so the default 0 shows that nothing was
        // taken over from that file.
        EXPECT_EQ(s.getIntegerForKey("key5"), 0);
        // The fresh store works.
        s.setIntegerForKey("totalHint", 3);
        s.flush();
        s.close();
        s.open(dir.string());
        EXPECT_EQ(s.getIntegerForKey("totalHint"), 3);
        // Still the one line from the first open: the replacement file is accepted without
        // complaint when it is opened again.
        EXPECT_EQ(logLines.size(), 1u);
    }
    EXPECT_EQ(asideFiles(),
              (std::vector<std::string>{"store.sqlite.corrupt-1", "store.sqlite.corrupt-2", "store.sqlite.corrupt-3"}));
}

}  // namespace

namespace {

// The open paths that must never give up a good file: busy, full, damaged but readable, and a
// value of the wrong type. Each case holds a value worth keeping ("totalHint" = 7).
class CoreStoreOpen : public CoreStore {
protected:
    // Ends with the store closed, so that a test can then lock, damage or compare the file, or
    // fork, with no connection of this process in the way.
    void saveKeeper() {
        Store& s = Store::getInstance();
        s.open(dir.string());
        s.setIntegerForKey("totalHint", 7);
        s.flush();
        s.close();
    }
    // Reads the main database file only; companion files are not part of the comparison.
    std::string fileBytes() const {
        std::ifstream in(file(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // A child process holds the file exclusively (no reads either) for `holdMs`.
    pid_t holdExclusively(int holdMs) {
        // The pipe makes the caller wait until the child has run its lock statements, so no test
        // opens the store too early.
        int ready[2];
        EXPECT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        if (child == 0) {
            sqlite3* db = nullptr;
            sqlite3_open(file().c_str(), &db);
            // In WAL mode BEGIN EXCLUSIVE alone still lets others read, which is why the locking
            // mode is set as well. The SELECT makes the connection really use the table.
            sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM kv;", nullptr,
                         nullptr, nullptr);
            const char byte = 1;
            if (write(ready[1], &byte, 1) != 1) _exit(1);
            usleep(useconds_t(holdMs) * 1000);
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            // _exit leaves without running the test framework's or the singletons' cleanup in the
            // forked copy.
            _exit(0);
        }
        char byte = 0;
        EXPECT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        close(ready[1]);
        return child;
    }
    // Once this returns the holder has ended and its lock with it, so the file can be opened or
    // compared.
    static void reap(pid_t child) {
        int status = 0;
        waitpid(child, &status, 0);
    }
};

TEST_F(CoreStoreOpen, ABusyFileIsWaitedForAndNeverSetAside) {
    saveKeeper();
    Store& s = Store::getInstance();
    // Released within the wait: opens as if nothing happened.
    pid_t holder = holdExclusively(300);
    // Ten times the 300 ms the holder keeps the lock, so the open should succeed by waiting.
    s.setBusyTimeout(3000);
    s.open(dir.string());
    reap(holder);
    EXPECT_EQ(s.getIntegerForKey("totalHint"), 7);
    EXPECT_TRUE(logLines.empty()) << logLines.front();
    s.close();

    // Held past the wait: the game runs on the saved values, saves nothing, and the file stays.
    const std::string before = fileBytes();
    // The lock outlasts the 100 ms wait by well over a second, so the open has to give up while
    // the file is still held.
    holder = holdExclusively(1500);
    s.setBusyTimeout(100);
    s.open(dir.string());
    EXPECT_EQ(s.getIntegerForKey("totalHint"), 7);
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("is busy"), std::string::npos) << logLines[0];
    EXPECT_NE(logLines[0].find("progress will not be kept"), std::string::npos) << logLines[0];
    s.setIntegerForKey("totalHint", 8);
    s.flush();
    // The store is closed only after the lock is gone, so a late write of the 8 would succeed now
    // and show up in the byte comparison.
    reap(holder);
    s.close();
    EXPECT_TRUE(asideFiles().empty());
    EXPECT_EQ(fileBytes(), before);
    s.setBusyTimeout(3000);
    s.open(dir.string());
    EXPECT_EQ(s.getIntegerForKey("totalHint"), 7);
}

TEST_F(CoreStoreOpen, AFullDiskKeepsTheFileAndItsValues) {
    saveKeeper();
    const std::string before = fileBytes();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // No file may grow by a byte: what a full disk does to every write.
        signal(SIGXFSZ, SIG_IGN);
        // The hard limit is zero too, and an ordinary process cannot raise that again, so the
        // limit is set in a child and not in the test process.
        const rlimit none{0, 0};
        setrlimit(RLIMIT_FSIZE, &none);
        std::vector<std::string> lines;
        setLogSink([&](const std::string& l) { lines.push_back(l); });
        Store& s = Store::getInstance();
        s.open(dir.string());
        const bool readSaved = s.getIntegerForKey("totalHint") == 7;
        s.setIntegerForKey("totalHint", 9);
        // Two flushes in a row give a repeated message the chance to appear; the count below
        // accepts exactly one.
        s.flush();
        s.flush();
        s.close();
        const bool saidOnce = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
                                  return l.find("progress will not be kept") != std::string::npos;
                              }) == 1;
        // A failed expectation in the child would not reach the parent's test result, so the
        // verdict travels in the exit code.
        _exit(readSaved && saidOnce ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the full-disk run did not read the saved value or said it more than once";
    // Space is back: the next boot finds everything as it was.
    EXPECT_TRUE(asideFiles().empty());
    EXPECT_EQ(fileBytes(), before);
    Store& s = Store::getInstance();
    s.open(dir.string());
    EXPECT_EQ(s.getIntegerForKey("totalHint"), 7);
    // The child's lines went into its own vector, so an empty list here speaks for this last open
    // alone.
    EXPECT_TRUE(logLines.empty()) << logLines.front();
}

TEST_F(CoreStoreOpen, ADamagedFileGivesUpEveryRowItCanStillRead) {
    Store& s = Store::getInstance();
    s.open(dir.string());
    // Rows key0 to key113, 114 in all, which is the number the log line has to name.
    for (int i = 0; i < 114; ++i) s.setIntegerForKey("key" + std::to_string(i), i);
    s.flush();
    s.close();
    // Break only the primary-key index: every row of the table stays readable.
    int indexPage = 0, pageSize = 0;
    {
        sqlite3* db = nullptr;
        sqlite3_open(file().c_str(), &db);
        sqlite3_stmt* q = nullptr;
        // SQLite gives this name to the index it builds by itself for the primary key of kv.
        sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_kv_1'", -1, &q,
                           nullptr);
        if (sqlite3_step(q) == SQLITE_ROW) indexPage = sqlite3_column_int(q, 0);
        sqlite3_finalize(q);
        sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &q, nullptr);
        if (sqlite3_step(q) == SQLITE_ROW) pageSize = sqlite3_column_int(q, 0);
        sqlite3_finalize(q);
        sqlite3_close(db);
    }
    // Page 1 holds the file header and the schema, and 0 means the index was not found. Going on
    // with either would damage the wrong place.
    ASSERT_GT(indexPage, 1);
    {
        std::fstream f(file(), std::ios::in | std::ios::out | std::ios::binary);
        // Page numbers start at 1, so index page 3 with 4096-byte pages begins at offset 8192. The
        // junk is exactly one page long and spares the neighbours.
        f.seekp(std::streamoff(indexPage - 1) * pageSize);
        const std::string junk(size_t(pageSize), '\x5a');
        f.write(junk.data(), std::streamsize(junk.size()));
    }
    s.open(dir.string());
    // The damaged original is kept even though all of its rows could be read.
    ASSERT_EQ(asideFiles().size(), 1u);
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("114 readable values carried over"), std::string::npos) << logLines[0];
    for (int i = 0; i < 114; ++i) ASSERT_EQ(s.getIntegerForKey("key" + std::to_string(i)), i) << i;
    // Carried into the new file, not only into memory.
    s.close();
    s.open(dir.string());
    EXPECT_EQ(s.getIntegerForKey("key113"), 113);
    EXPECT_EQ(logLines.size(), 1u);
}

TEST_F(CoreStoreOpen, AValueOfTheWrongTypeIsPresentButUnreadable) {
    saveKeeper();
    {
        sqlite3* db = nullptr;
        sqlite3_open(file().c_str(), &db);
        // The first row has text where type 0 cannot use it, the second is a good row of the same
        // type, and the third has a plain number under type 9, so there the type alone is at
        // fault.
        sqlite3_exec(db,
                     "INSERT INTO kv VALUES ('isfirstrun', 0, 'yes'); INSERT INTO kv VALUES ('MVHair2Locked', 0, 0);"
                     "INSERT INTO kv VALUES ('odd', 9, 1);",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    Store& s = Store::getInstance();
    s.open(dir.string());
    // The key counts as missing for hasKey and the getter falls back to false, as in an empty
    // store. Only hasUnreadableValue tells the two situations apart.
    for (const char* key : {"isfirstrun", "odd"}) {
        EXPECT_FALSE(s.hasKey(key)) << key;
        EXPECT_TRUE(s.hasUnreadableValue(key)) << key;
        EXPECT_FALSE(s.getBoolForKey(key)) << key;
    }
    // Not a first run: the item the player unlocked stays unlocked.
    EXPECT_FALSE(core::keys::seedFirstRun(s));
    EXPECT_FALSE(s.getBoolForKey("MVHair2Locked"));
    EXPECT_TRUE(s.hasKey("MVHair2Locked"));
    // The bad rows do not take their good neighbours down with them.
    EXPECT_EQ(s.getIntegerForKey("totalHint"), 7);
}

}  // namespace
