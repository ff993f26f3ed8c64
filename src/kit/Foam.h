// Foam rubbed onto the character and rinsed away with the shower, in beard cleaning (the soap)
// and body waxing (the foam). The spots' opacities are the foam; a hit count ends the rinse.
#pragma once
#include <cstdint>
#include <span>

#include "engine/Math.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"

namespace kit {

// A spot's opacity when it is covered in foam.
inline constexpr uint8_t FULL_FOAM = 255;

// One move of the foaming tool: every spot under `toolBox` short of full (253 or less) shows
// its level, which then rises by 3. True as soon as a level reaches FULL_FOAM: the caller ends the
// step, which fills every spot, so the spots after that one are not looked at.
bool rubFoam(const engine::Rect& toolBox, std::span<engine::Sprite* const> spots, std::span<int> foamLevel);

// The shower: its water and the unseen box that stands for the spray, parked far off while
// the shower is not in the finger; and the rinse, counted hit by hit.
class Shower {
public:
    engine::ParticleSystem* showerParticle = nullptr;
    engine::Sprite* showerHitBox = nullptr;
    int rinseLevel = 0;
    int rinseHits = 0;

protected:
    // The water (hidden) and the spray's box, both parked, on `layer`; rinseLevel 255.
    void addShower(engine::Node* layer);
    // The spray's box at `point`, the water shown falling from 35 points above it.
    void aimShower(engine::Vec2 point);
    void parkShower();
    // One move of the shower: every spot under the spray still at 41 or more takes the low 8
    // bits of rinseLevel, which then drops by one, and counts a hit. Past 256 hits the value
    // wraps to 255, 254, ..., so rinsed-away spots come back countable. True as soon as the
    // hits reach `hitsNeeded`: the caller ends the step, which empties every spot, so the
    // spots after that one are not looked at.
    bool rinse(std::span<engine::Sprite* const> spots, int hitsNeeded);
};

}  // namespace kit
