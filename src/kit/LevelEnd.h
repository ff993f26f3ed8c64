// How steps and levels end: the success burst after each step or pick, the two completion
// bursts with the fanfare, and the done button's way back to the level map.
#pragma once
#include "engine/Math.h"

namespace engine {
class Node;
class ParticleSystem;
class Sprite;
}  // namespace engine

class SettingPanel;

namespace kit {

class Screen;

// The level's step burst: "success.plist" at z 20, waiting for the first stepSuccess.
engine::ParticleSystem* addStepSuccess(engine::Node* layer);

// A step is done: the screen's "success.plist" burst moves to `at` and plays again, with
// "particle sound dress.mp3".
void stepSuccess(engine::ParticleSystem* successParticle, engine::Vec2 at);

// A styling pick: a new "success.plist" burst on `parent` at `at`, z-order `z`, with
// "particle sound dress.mp3".
engine::ParticleSystem* pickSuccess(engine::Node* parent, engine::Vec2 at, int z);

struct CompletionBursts {
    engine::ParticleSystem* first = nullptr;   // "ToolComplete3.plist"
    engine::ParticleSystem* second = nullptr;  // "ToolComplete3_2.plist"
};

// The level is complete: "ToolComplete3.plist" (z `zFirst`) and "ToolComplete3_2.plist"
// (z `zSecond`) just above the top edge, falling over the whole screen.
CompletionBursts completionBursts(engine::Node* layer, int zFirst, int zSecond);

// completionBursts, then "factory_success.mp3", and the done button becomes tappable
// (USABLE).
CompletionBursts celebrateCompletion(engine::Node* layer, engine::Sprite* doneButton, int zFirst, int zSecond);

// The done button was tapped: after `delay` seconds (0: on the next frame) the level map
// replaces the running scene, straight through the engine. A pause popup still open then is
// closed with the same ad calls as its own close, so no box ad outlives the level.
void leaveForMap(engine::Node* layer, SettingPanel* panel, float delay);

// A touch that began on the done button while it is USABLE: the button goes (opacity 0, so a
// second tap during the wait does nothing), the tap sound plays and leaveForMap follows.
void leaveOnDoneTap(Screen* level, engine::Sprite* doneButton, SettingPanel* panel, float delay);

inline constexpr const char* STEP_SUCCESS_SOUND = "particle sound dress.mp3";

}  // namespace kit
