// The monkey: random touches, drags and back keys on every screen, weighted towards what is
// drawn and within reach, to show that nothing a child does breaks the game. The same seed
// gives the same events, so a failure replays exactly.
#pragma once
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace qa {

class TestHost;

struct MonkeyOptions {
    uint64_t events = 1000;
    uint64_t seed = 1;
    // A screen whose state has not changed for this long under the monkey's touches, and that
    // it has not left, is a trap.
    double stuckSeconds = 60;
    // The screens visited in turn, each for its share of the events; empty: the title, the
    // map and every level that is built.
    std::vector<std::string> screens;
    // Brings the game to a screen of that list; empty: the QA scene table's `scene CLASS`.
    std::function<bool(TestHost&, const std::string&)> show;
    // Told of every screen the monkey starts on and, every `reportEvery` events, how far it is.
    std::function<void(const std::string&)> progress;
    uint64_t reportEvery = 0;
};

struct MonkeyReport {
    bool ok = true;
    std::string failure;  // "no way out of BeardSaving for 60 s", with the event and seed
    uint64_t failedEvent = 0;
    uint64_t events = 0;  // events played
    uint64_t exits = 0;   // times the game ended (the exit popup) and was started again
    uint64_t leaves = 0;  // times a screen was left through the game's own buttons or keys
    double virtualSeconds = 0;
    std::vector<std::pair<std::string, uint64_t>> perScreen;  // events played on each screen
    nlohmann::json state;                                     // the QA dump at a failure
};

MonkeyReport runMonkey(TestHost& host, const MonkeyOptions& options);

// The screens the monkey visits by default, in order.
std::vector<std::string> monkeyScreens();

// On a crash or a sanitizer report, prints which event of which seed was running, so that
// `--monkey N --seed S` replays it.
void reportMonkeyCrashes();

}  // namespace qa
