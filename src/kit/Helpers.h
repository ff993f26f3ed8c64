// Small routines every screen shares: sprites and particles in one call, the drifting smoke, the
// tap sound, the pick pulse, the press, the scene change that honours the banner's scale ratio,
// and level unlocking.
#pragma once
#include <memory>
#include <string>

#include "engine/Layer.h"
#include "engine/Math.h"

namespace engine {
class ParticleSystem;
class Sprite;
}  // namespace engine

namespace kit {

// Far off screen: where closed popups and waiting items are parked.
inline constexpr engine::Vec2 PARKED{100000, 100000};

// The middle of the 768 × 1024 portrait picture, where full-screen pictures go.
inline constexpr engine::Vec2 CENTRE{384, 512};

// A window wider than tall, and the centre the title and the morning routine place by then:
// (512, 384), or CENTRE in the portrait game.
bool wideWindow();
engine::Vec2 windowCentre();

// A sprite from `file` (a sprite-sheet frame name when `fromFrameCache`), placed, scaled and
// added to `parent` at z-order `z`. A missing image still gives an (empty) sprite, so callers
// can keep using the pointer.
engine::Sprite* createSprite(bool fromFrameCache, engine::Node* parent, const std::string& file, engine::Vec2 position,
                             float scale, int z);

// createSprite from an image file, named after the screen's field so QA dumps find it.
engine::Sprite* createNamedSprite(engine::Node* parent, const std::string& file, engine::Vec2 position,
                                  const std::string& name, float scale = 1.0f, int z = 0);

// An empty layer (a popup, a card) added to `parent` at z-order `z`, named for the dumps.
engine::Layer* addNamedLayer(engine::Node* parent, const std::string& name, int z);

// The see-through black behind a popup: "MS_BG.png" tinted black at opacity 150, named.
engine::Sprite* addPopupDimmer(engine::Node* popup, engine::Vec2 position, const std::string& name);

// The dump name of entry `index` (0-based) of an array field: "leafSprites[0]".
std::string fieldName(const char* field, int index);

// A particle system from a ".plist" description, positioned, free position type, added to
// `parent` at z-order `z`; it emits at once.
engine::ParticleSystem* addParticle(const std::string& file, engine::Node* parent, engine::Vec2 position, int z);

// addParticle, named after the screen's field so QA dumps find it.
engine::ParticleSystem* addNamedParticle(const std::string& file, engine::Node* parent, engine::Vec2 position, int z,
                                         const std::string& name);

// The smoke that drifts up from the bottom of the title and the tool levels: "SmokeParticle.plist"
// at (342.6, 135.01), z 20, named "smokeParticle".
engine::ParticleSystem* addSmokeParticle(engine::Node* parent);

// The standard tap: "click_btn.mp3" once. Returns the effect id.
unsigned TapSound();

// After `delay`, `times` pulses of +0.1 scale over 0.3 s and back over 0.3 s. The base scale is
// read when it is called.
void scaleInOutEffect(engine::Node* node, float delay, int times);

// A press: the node shrinks to scale `to` over 0.3 s and grows back to 1 over 0.3 s.
void pressEffect(engine::Node* node, float to);

// Replaces the running scene with `scene`, squeezed vertically by the stored "adScaleRatio".
void replace(std::unique_ptr<engine::Scene> scene);

// Stores "isLevel<n>Locked" = false and flushes.
void unlockLevel(int n);

}  // namespace kit
