/*
 * Plays the bursts and sounds of success and takes the player from a finished level to the map.
 * Step bursts reuse one particle system, made by addStepSuccess and replayed by stepSuccess, while
 * pickSuccess makes a new one that removes itself. At the end celebrateCompletion makes the done
 * button usable, leaveOnDoneTap waits for its tap, and leaveForMap changes the scene.
 */
#include "kit/LevelEnd.h"

#include "core/SceneRoutes.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "kit/Helpers.h"
#include "kit/Screen.h"
#include "kit/SettingPanel.h"

namespace kit {

engine::ParticleSystem* addStepSuccess(engine::Node* layer) {
    engine::ParticleSystem* burst = addNamedParticle("success.plist", layer, {0, 0}, 20, "successParticle");
    // A new particle system starts emitting by itself; stopping it keeps the burst back until
    // stepSuccess resets it.
    burst->stopSystem();
    return burst;
}

void stepSuccess(engine::ParticleSystem* successParticle, engine::Vec2 at) {
    successParticle->setPosition(at);
    successParticle->resetSystem();
    engine::Audio::getInstance().playEffect(STEP_SUCCESS_SOUND);
}

engine::ParticleSystem* pickSuccess(engine::Node* parent, engine::Vec2 at, int z) {
    using namespace engine;
    Audio::getInstance().playEffect(STEP_SUCCESS_SOUND);
    ParticleSystem* burst = addNamedParticle("success.plist", parent, at, z, "successParticle");
    // Every pick makes a new burst: once its last particle has gone it goes too, or a long
    // session of picks would keep hundreds of idle systems alive.
    auto goneWhenDone = CallFunc::create([burst] {
        // Both tests are needed: an inactive system has only ceased to emit, and its last
        // particles may still be in flight.
        if (!burst->isActive() && burst->getParticleCount() == 0) burst->removeFromParent();
    });
    burst->runAction(RepeatForever::create(Sequence::make(DelayTime::create(0.5f), std::move(goneWhenDone))));
    return burst;
}

CompletionBursts completionBursts(engine::Node* layer, int zFirst, int zSecond) {
    // Just above the top edge, at the centre's x (portrait).
    const engine::Vec2 above{384, 1200};
    CompletionBursts bursts;
    bursts.first = addNamedParticle("ToolComplete3.plist", layer, above, zFirst, "completeParticle1");
    bursts.second = addNamedParticle("ToolComplete3_2.plist", layer, above, zSecond, "completeParticle2");
    return bursts;
}

CompletionBursts celebrateCompletion(engine::Node* layer, engine::Sprite* doneButton, int zFirst, int zSecond) {
    doneButton->setOpacity(Screen::USABLE);
    CompletionBursts bursts = completionBursts(layer, zFirst, zSecond);
    engine::Audio::getInstance().playEffect("factory_success.mp3");
    return bursts;
}

void leaveForMap(engine::Node* layer, SettingPanel* panel, float delay) {
    // What the map's first frame shows uploads during the delay.
    engine::TextureCache::getInstance().preload(core::routePictures(core::Route::LevelMap));
    // The panel is held by plain pointer until the delay is over, so it must live that long or be
    // null.
    auto leave = [panel] {
        if (panel) panel->closeBeforeLeaving();
        engine::Director::getInstance().replaceScene(core::makeRouteScene(core::Route::LevelMap));
    };
    // The wait runs on the layer, so a layer removed before the delay ends takes the scene change
    // with it.
    layer->runAction(engine::Sequence::make(engine::DelayTime::create(delay), engine::CallFunc::create(leave)));
}

void leaveOnDoneTap(Screen* level, engine::Sprite* doneButton, SettingPanel* panel, float delay) {
    if (!level->touchesUsable(doneButton)) return;
    // The opacity is the button's state as well as its look, so no separate flag is needed.
    doneButton->setOpacity(0);
    TapSound();
    leaveForMap(level, panel, delay);
}

}  // namespace kit
