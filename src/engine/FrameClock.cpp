// The frame clock: one for the whole engine.
#include "engine/FrameClock.h"

namespace engine {

FrameClock& FrameClock::getInstance() {
    static FrameClock clock;
    return clock;
}

}  // namespace engine
