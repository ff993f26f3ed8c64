// The title screen: an animated before-and-after shave, the title, play, sound, more games,
// privacy, and an exit popup on the back key.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "kit/Screen.h"

namespace kit {
class GrownUpGate;
}

class Main_screen : public kit::Screen {
public:
    Main_screen();
    static std::unique_ptr<engine::Scene> createScene();
    // The pictures its first frame draws, uploaded during the wait before it.
    static std::vector<std::string> firstFramePictures();

    void Spray_Call();  // every 4.0 s: a spray puff, unless the backdrop is still busy
    void addCall();     // 1.0 s after creation: the banner ad
    void Redirect();    // to the level map

    bool onTouchBegan(engine::Touch* touch) override;
    void onKeyReleased(engine::KeyCode key) override;

    bool exitPopupShown = false;
    engine::Layer* exitPopupLayer = nullptr;
    engine::Sprite* exitDimmer = nullptr;
    engine::Sprite* exitPopupFrame = nullptr;
    engine::Sprite* exitYesButton = nullptr;
    engine::Sprite* exitNoButton = nullptr;
    engine::Sprite* backdropSprite = nullptr;
    engine::Sprite* faceSprite = nullptr;
    engine::Sprite* faceOverlay = nullptr;
    engine::Sprite* playButton = nullptr;
    engine::Sprite* soundButton = nullptr;
    engine::Sprite* moreGamesButton = nullptr;  // null without a developer page to open
    engine::Sprite* privacyButton = nullptr;    // null without a privacy page to open
    kit::GrownUpGate* gate = nullptr;           // before the links, and before the exit with noquit
    engine::Sprite* titleSprite = nullptr;
    engine::Sprite* scissorsSprite = nullptr;
    engine::Sprite* spraySprite = nullptr;
    engine::Sprite* razorSprite = nullptr;
    engine::ParticleSystem* successParticle = nullptr;
    engine::ParticleSystem* smokeParticle = nullptr;
    engine::ParticleSystem* hairFallParticle = nullptr;
    engine::ParticleSystem* sprayParticle = nullptr;

protected:
    bool buildContent() override;

private:
    void shaveChangeOver();
    void showMusicState();
    void showExitPopup();
};
