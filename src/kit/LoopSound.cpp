/*
 * Keeps one looping effect at a time by its id, where 0 means no loop is kept.
 */
#include "kit/LoopSound.h"

#include "engine/Audio.h"

namespace kit {

unsigned LoopSound::start(const std::string& file) {
    stop();
    id_ = engine::Audio::getInstance().playEffect(file, true);
    return id_;
}

void LoopSound::stop() {
    if (id_ != 0) engine::Audio::getInstance().stopEffect(id_);
    id_ = 0;
}

}  // namespace kit
