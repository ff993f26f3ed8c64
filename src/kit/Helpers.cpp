/*
 * Builds and places the nodes that screens are made of, and wraps a few shared effects, the scene
 * change and the level unlock. The creation routines share one pattern: make the node, set it up,
 * then move it into its parent, which owns it from then on while the caller gets a plain pointer.
 * The named variants build on the unnamed ones and add only the name. Nothing here keeps state of
 * its own; window size, stored values and sound come from the engine's shared instances.
 */
#include "kit/Helpers.h"

#include "core/PersistedKeys.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "engine/Store.h"

namespace kit {

bool wideWindow() {
    const engine::Size win = engine::Director::getInstance().getWinSize();
    // A square window counts as portrait.
    return win.width > win.height;
}

engine::Vec2 windowCentre() {
    return wideWindow() ? engine::Vec2(512, 384) : CENTRE;
}

engine::Sprite* createSprite(bool fromFrameCache, engine::Node* parent, const std::string& file, engine::Vec2 position,
                             float scale, int z) {
    auto sprite = fromFrameCache ? engine::Sprite::createWithSpriteFrameName(file) : engine::Sprite::create(file);
    sprite->setPosition(position);
    sprite->setScale(scale);
    return parent->addChild(std::move(sprite), z);
}

engine::Sprite* createNamedSprite(engine::Node* parent, const std::string& file, engine::Vec2 position,
                                  const std::string& name, float scale, int z) {
    engine::Sprite* sprite = createSprite(false, parent, file, position, scale, z);
    sprite->setName(name);
    return sprite;
}

engine::Layer* addNamedLayer(engine::Node* parent, const std::string& name, int z) {
    auto layer = engine::Layer::create();
    layer->setName(name);
    return parent->addChild(std::move(layer), z);
}

engine::Sprite* addPopupDimmer(engine::Node* popup, engine::Vec2 position, const std::string& name) {
    engine::Sprite* dimmer = createNamedSprite(popup, "MS_BG.png", position, name);
    dimmer->setColor(engine::Color3B::BLACK);
    // 150 of 255 leaves the picture beneath showing through at about 41 percent.
    dimmer->setOpacity(150);
    return dimmer;
}

std::string fieldName(const char* field, int index) {
    return engine::format("%s[%d]", field, index);
}

engine::ParticleSystem* addParticle(const std::string& file, engine::Node* parent, engine::Vec2 position, int z) {
    auto particles = engine::ParticleSystem::create(file);
    particles->setPosition(position);
    particles->setPositionType(engine::ParticleSystem::PositionType::Free);
    return parent->addChild(std::move(particles), z);
}

engine::ParticleSystem* addNamedParticle(const std::string& file, engine::Node* parent, engine::Vec2 position, int z,
                                         const std::string& name) {
    engine::ParticleSystem* particles = addParticle(file, parent, position, z);
    particles->setName(name);
    return particles;
}

engine::ParticleSystem* addSmokeParticle(engine::Node* parent) {
    return addNamedParticle("SmokeParticle.plist", parent, {342.6f, 135.01f}, 20, "smokeParticle");
}

unsigned TapSound() {
    return engine::Audio::getInstance().playEffect("click_btn.mp3", false, 1.0f, 0.0f, 1.0f);
}

void scaleInOutEffect(engine::Node* node, float delay, int times) {
    using namespace engine;
    // The pulse returns to the scale found now, so a call made in mid-pulse takes the swollen size
    // as its base. From 0.8 the node goes to 0.9 and back.
    const float sx = node->getScaleX();
    const float sy = node->getScaleY();
    // Returning here also keeps a negative count from the unsigned cast below, where -1 would
    // become an enormous number of repeats.
    if (times <= 0) {
        node->runAction(DelayTime::create(delay));
        return;
    }
    auto pulse = Sequence::make(ScaleTo::create(0.3f, sx + 0.1f, sy + 0.1f), ScaleTo::create(0.3f, sx, sy));
    node->runAction(Sequence::make(DelayTime::create(delay), Repeat::create(std::move(pulse), unsigned(times))));
}

void pressEffect(engine::Node* node, float to) {
    using namespace engine;
    // Both targets are absolute: whatever scale the node had before, it ends at 1.
    node->runAction(Sequence::make(ScaleTo::create(0.3f, to), ScaleTo::create(0.3f, 1.0f)));
}

void replace(std::unique_ptr<engine::Scene> scene) {
    const float ratio = engine::Store::getInstance().getFloatForKey(core::keys::AD_SCALE_RATIO);
    // This is a vertical squeeze that GrownUpGate::open() measures and undoes: at a ratio of 0.8
    // the gate stretches itself by 1.25.
    scene->setScaleY(ratio);
    engine::Director::getInstance().replaceScene(std::move(scene));
}

void unlockLevel(int n) {
    auto& store = engine::Store::getInstance();
    store.setBoolForKey(core::keys::levelLockedKey(n), false);
    store.flush();
}

}  // namespace kit
