// Level 5, dress-up: the whole character, with the four head categories of the makeup screen
// and dresses and shoes. Once all six have had a pick on this visit, a poll fires the
// completion once: confetti, the fanfare, the photo level unlocked and the done button shown.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Sprite.h"
#include "kit/ItemChooser.h"
#include "kit/Look.h"
#include "kit/SettingPanel.h"

class Dressup : public kit::ItemChooser<6>, public kit::DressedLook {
public:
    Dressup();
    static std::unique_ptr<engine::Scene> createScene();
    // The pictures its first frame draws, uploaded during the wait before it.
    static std::vector<std::string> firstFramePictures();

    enum Category { HAIR, BEARD, GLASSES, STICKERS, DRESSES, SHOES };

    static constexpr float POLL_INTERVAL = 0.5f;
    static constexpr float LEAVE_DELAY = 0.5f;

    bool onTouchBegan(engine::Touch* touch) override;

    // The completion check: runs at creation and then every POLL_INTERVAL seconds; fires once.
    void Phase_done();

    engine::Sprite* backdropSprite = nullptr;
    // From the look: bodySprite, hairSprite, beardSprite, glassSprite, stickerSprite, shoesSprite,
    // dressSprite. From the chooser: categoryButtons, itemPanel, nextPageArrow, prevPageArrow, slotPositions,
    // thumbnails, currentCategory, pageIndex, categoryChosen.
    engine::Sprite* doneButton = nullptr;
    SettingPanel* settingPanel = nullptr;
    bool chooserDone = false;

protected:
    bool buildContent() override;
    engine::Sprite* itemLayer(int category) override;
};
