// The outside world: message boxes and URLs, and the journal of every request made to it.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

struct PlatformCall {
    std::string call;
    std::vector<std::string> args;
    double time = 0;
};

// Every request to the outside world (the engine's and the game's bridge), in order.
class PlatformJournal {
public:
    static PlatformJournal& getInstance();
    void record(const std::string& call, std::vector<std::string> args = {});
    const std::vector<PlatformCall>& calls() const { return calls_; }
    void clear() { calls_.clear(); }

private:
    std::vector<PlatformCall> calls_;
};

class Platform {
public:
    // With `interactive` false (headless), requests are only journaled.
    static void setInteractive(bool interactive);
    static void messageBox(const std::string& text, const std::string& title);
    static void openURL(const std::string& url);
};

}  // namespace engine
