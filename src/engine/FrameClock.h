// Frames and seconds of the frame loop since start-up (or the last reset). The director
// advances it once per running frame; timers, actions and the journals read it here, so
// they need not know the director.
#pragma once
#include <cstdint>

namespace engine {

class FrameClock {
public:
    static FrameClock& getInstance();

    uint64_t frames() const { return frames_; }
    double seconds() const { return seconds_; }

    void advance(float dt) {
        ++frames_;
        seconds_ += dt;
    }
    void reset() {
        frames_ = 0;
        seconds_ = 0;
    }

private:
    uint64_t frames_ = 0;
    double seconds_ = 0;
};

}  // namespace engine
