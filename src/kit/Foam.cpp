#include "kit/Foam.h"

#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "kit/Helpers.h"

namespace kit {
namespace {

constexpr engine::Vec2 SPRAY_PARKED{500000, 500000};
constexpr engine::Vec2 WATER_PARKED{50000, 50000};

}  // namespace

bool rubFoam(const engine::Rect& toolBox, std::span<engine::Sprite* const> spots, std::span<int> foamLevel) {
    for (size_t i = 0; i < spots.size(); ++i) {
        engine::Sprite* spot = spots[i];
        if (!toolBox.intersectsRect(spot->getBoundingBox()) || spot->getOpacity() > 253) continue;
        // The level is shown first and raised after, so the k-th rub shows 3 × (k − 1).
        spot->setOpacity(uint8_t(foamLevel[i]));
        foamLevel[i] += 3;
        // Tested per spot: one move can rub several spots at once.
        if (foamLevel[i] >= FULL_FOAM) return true;
    }
    return false;
}

void Shower::addShower(engine::Node* layer) {
    rinseLevel = 255;
    showerParticle = addNamedParticle("showerWater.plist", layer, {50000, 500000}, 2, "showerParticle");
    showerParticle->setVisible(false);
    showerParticle->setRotation(20);
    showerHitBox = createNamedSprite(layer, "next.png", SPRAY_PARKED, "showerHitBox", 1, -1);
    showerHitBox->setRotation(-50);
}

void Shower::aimShower(engine::Vec2 point) {
    showerParticle->setVisible(true);
    showerParticle->setPosition(point.x, point.y + 35);
    showerHitBox->setPosition(point);
}

void Shower::parkShower() {
    showerHitBox->setPosition(SPRAY_PARKED);
    showerParticle->setVisible(false);
    showerParticle->setPosition(WATER_PARKED);
}

bool Shower::rinse(std::span<engine::Sprite* const> spots, int hitsNeeded) {
    const engine::Rect sprayBox = showerHitBox->getBoundingBox();
    for (engine::Sprite* spot : spots) {
        if (!sprayBox.intersectsRect(spot->getBoundingBox()) || spot->getOpacity() < 41) continue;
        spot->setOpacity(uint8_t(rinseLevel & 0xff));
        ++rinseHits;
        --rinseLevel;
        // Tested per hit: one move can score several, and the count must not be stepped over.
        if (rinseHits == hitsNeeded) return true;
    }
    return false;
}

}  // namespace kit
