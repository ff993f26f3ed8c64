// What the grooming levels' tools share: the sound a tool makes while it is rubbed over the
// character, and a tool taken from its tray into the finger and put back.
#pragma once
#include "engine/Audio.h"
#include "engine/Math.h"

namespace engine {
class Sprite;
}  // namespace engine

namespace kit {

// `file` plays once and `busy` stays set until the level's sound_play (which clears it) runs
// `pause` seconds later, so a tool kept moving sounds once a pause, not on every move.
template <class Level>
void playToolSound(Level* level, bool& busy, const char* file, float pause) {
    if (busy) return;
    engine::Audio::getInstance().playEffect(file);
    busy = true;
    level->scheduleOnce(
        "sound_play", [level](float) { level->sound_play(); }, pause);
}

// The tool follows the finger: its in-hand sprite shows at `point`, its tray sprite hides.
void holdTool(engine::Sprite* traySprite, engine::Sprite* inHand, engine::Vec2 point);

// The tool in the finger goes back: its tray sprite shows, its in-hand sprite hides, and no
// tool is held (toolState 0).
void putToolDown(engine::Sprite* traySprite, engine::Sprite* inHand, int& toolState);

}  // namespace kit
