// The store locked by another program in the middle of play: the frame that writes does not
// wait for the lock, the write is kept and lands once the lock goes, and only a minute of
// failing brings the one line that progress may not be kept.
//
// Waiting is counted, not timed: every connection opened during a test goes through a VFS
// that adds up the sleeps SQLite asks for and returns at once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Store.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class CountedSleeps {
public:
    CountedSleeps() {
        sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
        vfs_ = *real;
        vfs_.zName = "counted-sleeps";
        vfs_.xSleep = [](sqlite3_vfs*, int microseconds) {
            askedMicroseconds_ += microseconds;
            return microseconds;
        };
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~CountedSleeps() { sqlite3_vfs_unregister(&vfs_); }
    CountedSleeps(const CountedSleeps&) = delete;
    CountedSleeps& operator=(const CountedSleeps&) = delete;
    static long long askedMilliseconds() { return askedMicroseconds_ / 1000; }

private:
    sqlite3_vfs vfs_{};
    static inline long long askedMicroseconds_ = 0;
};

// Another program's connection holding the write lock until released.
class WriteLock {
public:
    explicit WriteLock(const std::string& file) {
        sqlite3_open(file.c_str(), &db_);
        held_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~WriteLock() {
        release();
        sqlite3_close(db_);
    }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;
    bool held() const { return held_; }
    void release() {
        if (held_) sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        held_ = false;
    }

private:
    sqlite3* db_ = nullptr;
    bool held_ = false;
};

class StoreBusy : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("orvandel-store-busy-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        Director::getInstance().reset();
        setLogSink([this](const std::string& l) { logLines.push_back(l); });
        Store& s = Store::getInstance();
        s.open(dir.string());
        s.setIntegerForKey("totalHint", 1);
        s.flush();
    }
    void TearDown() override {
        Store::getInstance().close();
        Director::getInstance().reset();
        setLogSink(nullptr);
        fs::remove_all(dir);
    }
    std::string file() const { return (dir / Store::FILE_NAME).string(); }

    // What the file holds for `key`, read by a connection of its own; -1 when absent.
    int inFile(const std::string& key) const {
        sqlite3* db = nullptr;
        int value = -1;
        if (sqlite3_open_v2(file().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* q = nullptr;
            sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?", -1, &q, nullptr);
            sqlite3_bind_text(q, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(q) == SQLITE_ROW) value = sqlite3_column_int(q, 0);
            sqlite3_finalize(q);
        }
        sqlite3_close(db);
        return value;
    }

    // Runs `seconds` of frames and returns the most any one of them waited, in milliseconds.
    long long play(double seconds) {
        long long most = 0;
        for (int i = 0; i < int(seconds * 60); ++i) {
            const long long before = CountedSleeps::askedMilliseconds();
            Director::getInstance().mainLoop(1.0f / 60);
            most = std::max(most, CountedSleeps::askedMilliseconds() - before);
        }
        return most;
    }

    // A frame's wait for the file, at most: a few milliseconds of a 16 ms frame.
    static constexpr long long kFrameWaitMs = 10;

    CountedSleeps sleeps;
    fs::path dir;
    std::vector<std::string> logLines;
};

TEST_F(StoreBusy, AWriteDuringALockLandsOnceItGoesAndNoFrameWaitsForIt) {
    Store& s = Store::getInstance();
    ASSERT_EQ(inFile("totalHint"), 1);
    WriteLock lock(file());
    ASSERT_TRUE(lock.held());

    const long long before = CountedSleeps::askedMilliseconds();
    s.setIntegerForKey("totalHint", 2);
    s.flush();
    Director::getInstance().mainLoop(1.0f / 60);
    EXPECT_LE(CountedSleeps::askedMilliseconds() - before, kFrameWaitMs) << "the frame that wrote waited for the lock";
    EXPECT_EQ(s.getIntegerForKey("totalHint"), 2) << "the game runs on what it wrote";
    EXPECT_EQ(inFile("totalHint"), 1);
    EXPECT_TRUE(s.isSavePending()) << "the store claims a write that did not land";

    // Ten seconds of play under the lock: no frame waits, nothing lands, nothing is said yet.
    EXPECT_LE(play(10), kFrameWaitMs);
    EXPECT_EQ(inFile("totalHint"), 1);
    EXPECT_TRUE(logLines.empty()) << logLines.front();

    lock.release();
    play(2);
    EXPECT_EQ(inFile("totalHint"), 2) << "the write was dropped";
    EXPECT_FALSE(s.isSavePending());
    EXPECT_TRUE(logLines.empty()) << logLines.front();
    s.close();
    s.open(dir.string());
    EXPECT_EQ(s.getIntegerForKey("totalHint"), 2);
}

TEST_F(StoreBusy, OnlyAMinuteOfFailingSaysProgressMayNotBeKept) {
    Store& s = Store::getInstance();
    WriteLock lock(file());
    ASSERT_TRUE(lock.held());
    s.setIntegerForKey("totalHint", 3);
    s.flush();
    play(58);
    EXPECT_TRUE(logLines.empty()) << logLines.front();
    play(4);
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("store.sqlite"), std::string::npos) << logLines[0];
    EXPECT_NE(logLines[0].find("progress may not be kept"), std::string::npos) << logLines[0];
    // Said once, and still tried: the lock going even later lets the write land.
    EXPECT_LE(play(60), kFrameWaitMs);
    EXPECT_EQ(logLines.size(), 1u);
    lock.release();
    play(2);
    EXPECT_EQ(inFile("totalHint"), 3);
    EXPECT_EQ(logLines.size(), 1u);
}

// Not only a lock: a disk that fills up in the middle of play keeps the values too, says so at
// once (it will not pass by itself in a moment), and lets them land when there is room again.
TEST_F(StoreBusy, AFullDiskMidPlayIsSaidAtOnceAndTheValuesLandOnceThereIsRoom) {
    Store::getInstance().close();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Store& s = Store::getInstance();
        s.open(dir.string());
        std::vector<std::string> lines;
        setLogSink([&](const std::string& l) { lines.push_back(l); });
        // No file may grow by a byte, nor be written at all: what a full disk does.
        signal(SIGXFSZ, SIG_IGN);
        rlimit room{};
        getrlimit(RLIMIT_FSIZE, &room);
        const rlimit none{0, room.rlim_max};
        setrlimit(RLIMIT_FSIZE, &none);
        s.setIntegerForKey("totalHint", 4);
        s.flush();
        if (!s.isSavePending()) _exit(2);
        const auto said = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.find("progress may not be kept") != std::string::npos;
        });
        if (said != 1) _exit(3);
        setrlimit(RLIMIT_FSIZE, &room);
        play(2);
        if (s.isSavePending()) _exit(4);
        s.close();
        _exit(lines.size() == 1 ? 0 : 5);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    // 2: not kept, 3: not said at once (or said twice), 4: never landed, 5: said more.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(inFile("totalHint"), 4);
}

}  // namespace
