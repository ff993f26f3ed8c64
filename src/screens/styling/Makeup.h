// Level 4, makeup: the character's head gets one of ten hair styles, beards, glasses and
// stickers from the item chooser; once each of the four has had a pick, confetti and the done
// button, which leads back to the level map.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Sprite.h"
#include "kit/ItemChooser.h"
#include "kit/Look.h"
#include "kit/SettingPanel.h"

class Makeup : public kit::ItemChooser<4>, public kit::HeadLook {
public:
    Makeup();
    static std::unique_ptr<engine::Scene> createScene();
    // The pictures its first frame draws, uploaded during the wait before it.
    static std::vector<std::string> firstFramePictures();

    enum Category { HAIR, BEARD, GLASSES, STICKERS };

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;

    // The completion: both confetti bursts above the top edge; no sound, no unlock.
    void Phase_done();

    engine::Sprite* backdropSprite = nullptr;
    engine::Sprite* characterSprite = nullptr;
    engine::Sprite* bgSprite = nullptr;
    engine::Sprite* panelSprite = nullptr;  // the bottom bar
    // From the look: hairSprite, beardSprite, glassSprite, stickerSprite. From the chooser: categoryButtons, itemPanel,
    // nextPageArrow, prevPageArrow, slotPositions, thumbnails, currentCategory, pageIndex, categoryChosen.
    engine::Sprite* doneButton = nullptr;
    SettingPanel* settingPanel = nullptr;

protected:
    bool buildContent() override;
    engine::Sprite* itemLayer(int category) override;
    void afterPick() override;
};
