/*
 * Runs the dress-up screen from a table of six categories, which the inherited chooser turns into
 * buttons, thumbnails and picks on the dressed character. buildContent() creates the character's
 * layers before the chooser, and itemLayer() tells which sprite a category changes. A repeating
 * timer calls Phase_done() until every category has a choice; that call celebrates with the done
 * button and unlocks a level. Touches are offered to the done button first and then to the
 * chooser.
 */
#include "screens/styling/Dressup.h"

#include <array>

#include "core/GameState.h"
#include "engine/Audio.h"
#include "kit/Helpers.h"
#include "kit/LevelEnd.h"

using namespace engine;

namespace {

// The head categories offer what makeup offers, put on this screen's own images; dresses and
// shoes count from 1.
const std::array<kit::ChooserCategory, 6> CATEGORIES{{
    {.buttonImage = "Dressup_Button1.png",
     .buttonPosition = {75.51f, 753.79f},
     .items = kit::HAIR_ITEMS,
     .itemImage = kit::DRESSUP_HEAD.hair,
     .burstPosition = {408.96f, 931.31f}},
    {.buttonImage = "Dressup_Button2.png",
     .buttonPosition = {75.51f, 635.16f},
     .items = kit::BEARD_ITEMS,
     .itemImage = kit::DRESSUP_HEAD.beard,
     .burstPosition = {399.97f, 811.51f}},
    {.buttonImage = "Dressup_Button3.png",
     .buttonPosition = {73.51f, 518.88f},
     .items = kit::GLASSES_ITEMS,
     .itemImage = kit::DRESSUP_HEAD.glasses,
     .appliedFlag = &isGogglesApplied,
     .showOnPick = true,
     .burstPosition = {397.98f, 871.41f}},
    {.buttonImage = "Dressup_Button4.png",
     .buttonPosition = {75.51f, 401.43f},
     .items = kit::STICKER_ITEMS,
     .itemImage = kit::DRESSUP_HEAD.sticker,
     .appliedFlag = &isStickerApplied,
     .showOnPick = true,
     .burstPosition = {401.97f, 899.6f}},
    {.buttonImage = "Dressup_Button5.png",
     .buttonPosition = {73.51f, 281.63f},
     .items = {.thumbnailImage = "Dressup_Dress_Panel%d.png", .firstItem = 1, .variable = &Dress_var},
     .itemImage = "Dressup_Dress%d.png",
     .burstPosition = {395.98f, 629.45f}},
    {.buttonImage = "Dressup_Button6.png",
     .buttonPosition = {73.51f, 164.17f},
     .items = {.thumbnailImage = "Dressup_Schooes_Panel%d.png", .firstItem = 1, .variable = &Shooes_var},
     .itemImage = "Dressup_Schooes%d.png",
     .burstPosition = {379.01f, 117.35f}},
}};

// The arrows have a position for each state: from out to in, both move 140 units left, to x = 710,
// close to the column of three slots at x = 703.46.
constexpr kit::ChooserLayout LAYOUT{
    .buttonZ = 0,
    .slotPositions = {{{703.46f, 756}, {703.46f, 576}, {703.46f, 412}}},
    .nextArrowOut = {850, 250.43f},
    .prevArrowOut = {850, 779.56f},
    .nextArrowIn = {710, 263.43f},
    .prevArrowIn = {710, 912},
};

}  // namespace

// The 6 must equal the number of rows in CATEGORIES, so adding a category means changing both.
Dressup::Dressup() : kit::ItemChooser<6>(CATEGORIES, LAYOUT) {}

std::unique_ptr<Scene> Dressup::createScene() {
    return kit::makeScene<Dressup>();
}

std::vector<std::string> Dressup::firstFramePictures() {
    // Glasses and sticker start hidden here.
    std::vector<std::string> pictures = kit::dressedPictures(false, false);
    // The done button is drawn at opacity 0 at first, so done.png is not listed.
    pictures.push_back("Dressup_BG.png");
    for (const kit::ChooserCategory& category : CATEGORIES) pictures.push_back(category.buttonImage);
    for (const std::string& panel : SettingPanel::firstFramePictures()) pictures.push_back(panel);
    return pictures;
}

bool Dressup::buildContent() {
    backdropSprite = kit::createNamedSprite(this, "Dressup_BG.png", kit::CENTRE, "backdropSprite");

    doneButton = kit::createNamedSprite(this, "done.png", {698, 150}, "doneButton", 1.0f, 100);
    doneButton->setOpacity(0);

    addDressedLayers(this);
    // Glasses and sticker stay off until picked on this visit, even when a past visit applied them.
    glassSprite->setVisible(false);
    // These calls hide only the sprites; they do not touch isGogglesApplied or isStickerApplied,
    // which PhotoView reads to decide what it shows.
    stickerSprite->setVisible(false);

    buildChooser();

    settingPanel = kit::embedOverlay<SettingPanel>(this, 1000, "settingPanel");
    // The screen carries on without the panel, whereas PhotoView gives up its build. The shift is
    // relative, 100 right and 100 up from where the panel placed its button.
    if (settingPanel) {
        Sprite* moreGames = settingPanel->moreGamesButton;
        moreGames->setPosition(moreGames->getPosition() + Vec2(100, 100));
    }

    // The direct call checks at once instead of waiting for the first POLL_INTERVAL. It needs
    // doneButton, so it comes after the build steps.
    Phase_done();
    schedule(
        "Phase_done", [this](float) { Phase_done(); }, POLL_INTERVAL);
    return true;
}

// Dresses and shoes have sprites of their own here; the other four categories are head items and
// go to headLayer().
Sprite* Dressup::itemLayer(int category) {
    if (category == DRESSES) return dressSprite;
    if (category == SHOES) return shoesSprite;
    return headLayer(category);
}

bool Dressup::onTouchBegan(Touch* touch) {
    updateTouchPoint(touch);
    // Acts as the finger comes down; the map follows LEAVE_DELAY later.
    kit::leaveOnDoneTap(this, doneButton, settingPanel, LEAVE_DELAY);
    chooserTouchBegan();
    return true;
}

void Dressup::Phase_done() {
    // The timer is not stopped after completion, so this flag is what keeps the celebration and
    // the unlock from happening again on each later poll.
    if (chooserDone) return;
    if (!allCategoriesChosen()) return;
    chooserDone = true;
    kit::celebrateCompletion(this, doneButton, 300, 100);
    kit::unlockLevel(6);
}
