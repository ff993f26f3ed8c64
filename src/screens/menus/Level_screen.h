// The level map: seven level buttons on an island, trees and boats, home and more-games
// buttons, and a loading card for the first 4 seconds.
#pragma once
#include <array>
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

class Level_screen : public kit::Screen {
public:
    Level_screen();
    static std::unique_ptr<engine::Scene> createScene();
    // What its first frame shows, uploaded during the wait before it: the loading card, which
    // covers the rest.
    static std::vector<std::string> loadingCardPictures();
    // The map's own pictures, which the card hides in the first frame.
    static std::vector<std::string> mapPictures();
    // Everything its first frame draws: the card and, under it, the map.
    static std::vector<std::string> firstFramePictures();

    // Starts the level in whichLevel through replace(); a value outside 0 to 6 does nothing.
    void Redirect();

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onKeyReleased(engine::KeyCode key) override;

    static constexpr int LEVEL_COUNT = 7;
    static constexpr int TREE_COUNT = 10;

    engine::Layer* loadingLayer = nullptr;
    engine::Sprite* loadingBackground = nullptr;
    engine::Sprite* loadingAnimation = nullptr;
    engine::Sprite* mapBackground = nullptr;
    std::array<engine::Sprite*, LEVEL_COUNT> levelButtons{};
    std::array<engine::Sprite*, LEVEL_COUNT> lockBadges{};
    std::array<engine::Sprite*, LEVEL_COUNT> levelNumbers{};
    std::array<engine::Sprite*, TREE_COUNT> trees{};
    std::array<engine::Sprite*, 2> boats{};
    std::array<engine::ParticleSystem*, 2> boatSplashes{};
    engine::Sprite* homeButton = nullptr;
    engine::Sprite* moreGamesButton = nullptr;  // null without a developer page to open
    kit::GrownUpGate* gate = nullptr;
    engine::ParticleSystem* successParticle = nullptr;

protected:
    bool buildContent() override;
};
