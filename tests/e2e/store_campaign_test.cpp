// The store under SIGKILL: a game process writes and flushes keys as fast as it can, tells its
// parent each key once its flush has returned, and is killed at a random moment, again and
// again on the same store. After every kill the store must open, and every key reported
// flushed must read back with its value; so must the banner's scale ratio, which the game's own
// callback stores and flushes.
//
// The count of kills is ORVANDEL_STORE_KILLS (default 50); the long campaign:
//   ORVANDEL_STORE_KILLS=1000 build/tests/e2e_tests --gtest_filter='StoreCampaign.*'
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "e2e/RunBinary.h"
#include "engine/Store.h"
#include "platform/qa/TestHost.h"

namespace {

// The child: the game (logic only) on `dir`, writing key after key until it is killed. Each
// line sent up the pipe is "N R": key "campaignN" = N and "adScaleRatio" = R are flushed.
[[noreturn]] void writeUntilKilled(const std::string& dir, int firstKey, int pipeOut) {
    qa::HostOptions options;
    options.dataDir = dir;
    options.renderer = false;
    qa::TestHost host(options);
    host.boot();
    engine::Store& store = host.store();
    for (int key = firstKey;; ++key) {
        store.setIntegerForKey("campaign" + std::to_string(key), key);
        // The game's own path: the banner callback stores the ratio and flushes.
        const float ratio = 0.5f + float(key % 500) / 1000.0f;
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", double(ratio));
        host.callback("scale_up_view", text);
        store.flush();
        const std::string line = std::to_string(key) + " " + text + "\n";
        if (write(pipeOut, line.data(), line.size()) < 0) _exit(3);
    }
}

int killsWanted() {
    const char* text = std::getenv("ORVANDEL_STORE_KILLS");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 50;
}

TEST(StoreCampaign, EveryKeyFlushedBeforeASigkillSurvivesIt) {
    e2e::TempDir dir;
    const std::string data = dir / "data";
    std::mt19937 rng(20261223);
    const int kills = killsWanted();
    int nextKey = 0;        // keys below this were reported flushed
    std::string lastRatio;  // the ratio of the last reported flush
    long keysChecked = 0;
    for (int round = 0; round < kills; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            writeUntilKilled(data, nextKey, fds[1]);
        }
        close(fds[1]);
        // Let it write for a random while (from its very first flushes to a few hundred), then kill.
        FILE* reports = fdopen(fds[0], "r");
        const int linesBeforeKill = int(rng() % 40);
        char line[64];
        int reported = 0, roundLines = 0;
        while (reported < linesBeforeKill && std::fgets(line, sizeof line, reports)) {
            int key = -1;
            char ratio[32] = {};
            ASSERT_EQ(std::sscanf(line, "%d %31s", &key, ratio), 2) << line;
            ASSERT_EQ(key, nextKey);
            nextKey = key + 1;
            lastRatio = ratio;
            ++reported;
            ++roundLines;
        }
        usleep(useconds_t(rng() % 3000));  // somewhere inside the next write or flush
        ::kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer ended on its own, status " << status;
        // Lines that were in the pipe at the kill were flushed too.
        while (std::fgets(line, sizeof line, reports)) {
            int key = -1;
            char ratio[32] = {};
            if (std::sscanf(line, "%d %31s", &key, ratio) != 2) break;  // a line cut by the kill
            ASSERT_EQ(key, nextKey);
            nextKey = key + 1;
            lastRatio = ratio;
            ++roundLines;
        }
        std::fclose(reports);

        engine::Store& store = engine::Store::getInstance();
        store.open(data);
        for (int key = 0; key < nextKey; ++key) {
            ASSERT_TRUE(store.hasKey("campaign" + std::to_string(key)))
                << "kill " << round << ": key " << key << " lost";
            ASSERT_EQ(store.getIntegerForKey("campaign" + std::to_string(key)), key) << "kill " << round;
            ++keysChecked;
        }
        if (!lastRatio.empty()) {
            // The ratio of the last reported flush, or of the write the kill cut short after it;
            // or, killed before its first report, the 1.0 every launch stores.
            const float stored = store.getFloatForKey("adScaleRatio");
            const float reportedRatio = std::strtof(lastRatio.c_str(), nullptr);
            const float inFlight = 0.5f + float(nextKey % 500) / 1000.0f;
            const bool launchValue = roundLines == 0 && std::abs(stored - 1.0f) < 1e-4f;
            EXPECT_TRUE(std::abs(stored - reportedRatio) < 1e-4f || std::abs(stored - inFlight) < 1e-4f || launchValue)
                << "kill " << round << ": adScaleRatio " << stored << ", flushed " << lastRatio;
            ++keysChecked;
        }
        store.close();
    }
    std::printf("store campaign: %d kills, %ld keys checked, %d distinct keys, none lost\n", kills, keysChecked,
                nextKey);
    EXPECT_GT(nextKey, kills / 2);  // the writer really wrote between kills
}

}  // namespace
