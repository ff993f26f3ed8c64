// A looping tool sound that a screen owns. Starting it again stops the loop it kept (a touch
// whose end never came must not leave a loop playing), and it stops when the screen goes.
#pragma once
#include <string>

namespace kit {

class LoopSound {
public:
    LoopSound() = default;
    ~LoopSound() { stop(); }
    LoopSound(const LoopSound&) = delete;
    LoopSound& operator=(const LoopSound&) = delete;

    // Stops the kept loop, starts `file` looping and keeps its id.
    unsigned start(const std::string& file);
    void stop();
    unsigned id() const { return id_; }

private:
    unsigned id_ = 0;
};

}  // namespace kit
