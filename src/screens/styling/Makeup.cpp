/*
 * Builds the screen on which a character's head is dressed from a chooser of four categories, and
 * offers the way out once each has had a pick. buildContent lays out the sprites, while the two
 * constants below give the chooser its buttons, items and positions. A touch is first stored by
 * updateTouchPoint; the chooser and the done button test then work from that stored point. When
 * the set is full, afterPick shows the done button and starts the bursts, and onTouchEnded takes
 * the player back to the map.
 */
#include "screens/styling/Makeup.h"

#include <array>

#include "engine/Action.h"
#include "kit/Helpers.h"
#include "kit/LevelEnd.h"

using namespace engine;

namespace {

// The order has to follow the Category enum, because the same category number picks the head layer
// in itemLayer. Glasses and stickers set showOnPick since buildContent hides just those two
// layers.
const std::array<kit::ChooserCategory, 4> CATEGORIES{{
    {.buttonImage = "Makeup_PanelTool1.png",
     .buttonPosition = {88.48f, 44.53f},
     .items = kit::HAIR_ITEMS,
     .itemImage = kit::MAKEUP_HEAD.hair,
     .burstPosition = {382, 802.11f}},
    {.buttonImage = "Makeup_PanelTool2.png",
     .buttonPosition = {267.19f, 30.44f},
     .items = kit::BEARD_ITEMS,
     .itemImage = kit::MAKEUP_HEAD.beard,
     .burstPosition = {383, 455.62f}},
    {.buttonImage = "Makeup_PanelTool3.png",
     .buttonPosition = {442.9f, 32.79f},
     .items = kit::GLASSES_ITEMS,
     .itemImage = kit::MAKEUP_HEAD.glasses,
     .showOnPick = true,
     .burstPosition = {386, 640.03f}},
    {.buttonImage = "Makeup_PanelTool4.png",
     .buttonPosition = {653.56f, 42.18f},
     .items = kit::STICKER_ITEMS,
     .itemImage = kit::MAKEUP_HEAD.sticker,
     .showOnPick = true,
     .burstPosition = {381, 587.17f}},
}};

constexpr kit::ChooserLayout LAYOUT{
    .buttonZ = 2,
    .slotPositions = {{{703.46f, 746}, {703.46f, 576}, {703.46f, 422}}},
    .nextArrowOut = {845, 220.43f},
    .prevArrowOut = {845, 789.56f},
    .nextArrowIn = {710, 293.43f},
    .prevArrowIn = {710, 890},
};

}  // namespace

Makeup::Makeup() : kit::ItemChooser<4>(CATEGORIES, LAYOUT) {}

std::unique_ptr<Scene> Makeup::createScene() {
    return kit::makeScene<Makeup>();
}

std::vector<std::string> Makeup::firstFramePictures() {
    // Glasses and sticker start hidden here.
    std::vector<std::string> pictures = kit::headPictures(kit::MAKEUP_HEAD, false, false);
    pictures.insert(pictures.end(),
                    {"Makeup_BG.png", "Makeup_character.png", "BeardView_Bg.png", "BeardView_panel.png"});
    for (const kit::ChooserCategory& category : CATEGORIES) pictures.push_back(category.buttonImage);
    for (const std::string& panel : SettingPanel::firstFramePictures()) pictures.push_back(panel);
    return pictures;
}

bool Makeup::buildContent() {
    backdropSprite = kit::createNamedSprite(this, "Makeup_BG.png", kit::CENTRE, "backdropSprite");
    characterSprite = kit::createNamedSprite(this, "Makeup_character.png", kit::CENTRE, "characterSprite");
    bgSprite = kit::createNamedSprite(this, "BeardView_Bg.png", kit::CENTRE, "bgSprite");

    panelSprite = kit::createNamedSprite(this, "BeardView_panel.png", {384, 18}, "panelSprite", 1.0f, 2);

    addHeadLayers(this, kit::MAKEUP_HEAD);
    // Glasses and sticker stay off until picked on this visit, whatever was stored before.
    glassSprite->setVisible(false);
    stickerSprite->setVisible(false);

    buildChooser();

    settingPanel = kit::embedOverlay<SettingPanel>(this, 1000, "settingPanel");

    doneButton = kit::createNamedSprite(this, "done.png", {175.52f, 850}, "doneButton", 1.0f, 20);
    // The button exists from the start but stays at zero opacity until afterPick raises it to
    // USABLE. The first frame therefore does not show it, and done.png is not in
    // firstFramePictures.
    doneButton->setOpacity(0);
    return true;
}

Sprite* Makeup::itemLayer(int category) {
    return headLayer(category);
}

bool Makeup::onTouchBegan(Touch* touch) {
    // The point has to be stored first: chooserTouchBegan is handed no touch of its own.
    updateTouchPoint(touch);
    chooserTouchBegan();
    return true;
}

void Makeup::onTouchEnded(Touch* touch) {
    updateTouchPoint(touch);
    // Acts when the finger lifts (or the touch is cancelled), and leaves at once.
    if (touchesUsable(doneButton)) {
        kit::pressEffect(doneButton, 0.7f);
        kit::TapSound();
        kit::leaveForMap(this, settingPanel, 0);
    }
}

// Picks count per category, so hair, hair, beard, glasses still returns early, and a first sticker
// then completes the set.
void Makeup::afterPick() {
    // Every full set completes again: each later pick replays the bursts.
    if (!allCategoriesChosen()) return;
    doneButton->setOpacity(USABLE);
    Phase_done();
}

void Makeup::Phase_done() {
    kit::completionBursts(this, 300, 100);
}
