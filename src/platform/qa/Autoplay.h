// The bot: plays every level from the map to its done button, in the map's order, with only
// the touches a child could make (taps, and drags whose moves are no longer than a finger
// travels in a frame), finding everything it touches by its name in the running scene. What it
// touches, and the tool in its finger, must be seen there (TestHost::seen), not merely placed.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace qa {

class TestHost;

struct AutoplayOptions {
    // Called after every step with the level's class and the step's name (screenshots, pacing).
    std::function<void(const std::string& level, const std::string& step)> afterStep;
    // Every frame the bot plays goes through here (default: one frame of the host).
    std::function<void()> frame;
};

struct AutoplayReport {
    bool ok = true;
    std::string level, step;             // where it got stuck
    std::string failure;                 // "BeardSaving, step 'shaver over the stubble': ..."
    std::vector<std::string> completed;  // the levels played to their end, in order
    std::string endScene;                // the scene the run ended on; a pass ends on "Level_screen"
    double virtualSeconds = 0;
};

// Plays from wherever the game is (the title or the map); the host must be booted.
AutoplayReport autoplay(TestHost& host, const AutoplayOptions& options = {});

inline constexpr float FINGER_STEP = 40.0f;  // points per frame, at most

}  // namespace qa
