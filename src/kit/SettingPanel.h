// The pause button every level embeds, and its leave-the-level popup (yes, no, more games).
// Opening the popup swaps the banner ad for a box ad; closing it swaps them back. The level
// beneath keeps its touches, except those on the popup's buttons.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "kit/Screen.h"

namespace kit {
class GrownUpGate;
}

class SettingPanel : public kit::Screen {
public:
    static constexpr const char* MESSAGE = "All Changes Will Be Lost, Do you Want to Exit?";

    SettingPanel();
    static std::unique_ptr<engine::Scene> createScene();
    // The pictures the panel's first frame draws: the pause button alone.
    static std::vector<std::string> firstFramePictures() { return {"menu.png"}; }

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onKeyReleased(engine::KeyCode key) override;

    engine::Sprite* pauseButton = nullptr;
    engine::Sprite* moreGamesButton = nullptr;  // created at scale 0: never seen, never hit
    bool popupShown = false;
    engine::Layer* popupLayer = nullptr;
    engine::Sprite* popupDimmer = nullptr;
    engine::Label* messageLabel = nullptr;
    engine::Sprite* yesButton = nullptr;
    engine::Sprite* noButton = nullptr;
    engine::Sprite* popupMoreGamesButton = nullptr;  // null without a developer page to open
    kit::GrownUpGate* gate = nullptr;

    // The level is being left another way (its done button): an open popup closes with the
    // same ad calls as its no button, so the box ad never outlives the level.
    void closeBeforeLeaving();

protected:
    bool buildContent() override;

private:
    // The banner hidden on opening: 1 from the pause button, 0 from the back key.
    void openPopup(int bannerPosition);
    void closePopup();
};
