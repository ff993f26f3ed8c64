#include "kit/SettingPanel.h"

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Platform.h"
#include "kit/Helpers.h"
#include "platform/bridge/AdsBridge.h"
#include "screens/menus/Level_screen.h"

using namespace engine;

namespace {

constexpr Vec2 PARKED{100000, 100000};

Sprite* addPopupSprite(Node* parent, const char* file, const char* name, Vec2 position) {
    auto sprite = Sprite::create(file);
    sprite->setName(name);
    sprite->setPosition(position);
    return parent->addChild(std::move(sprite), 0);
}

}  // namespace

SettingPanel::SettingPanel()
    : kit::Screen(kit::ScreenTraits{.touchRegisterDelay = 0, .tallYOffset = 90, .enableDispatchOnRegister = true}) {}

std::unique_ptr<Scene> SettingPanel::createScene() {
    return kit::makeScene<SettingPanel>();
}

bool SettingPanel::buildContent() {
    pauseButton = createSprite(false, this, "menu.png", {65.52f, 848.25f + yOffset}, 1.0f, 1);
    pauseButton->setName("pauseButton");
    moreGamesButton = createSprite(false, this, "MS_More1.png", {65, 753 + yOffset}, 0.0f, 10);
    moreGamesButton->setName("moreGamesButton");
    popupShown = false;

    auto popup = Layer::create();
    popup->setName("popupLayer");
    popup->setPosition(PARKED);
    popupLayer = addChild(std::move(popup), 100);

    // Added first, so it lies under the text and the buttons.
    popupDimmer = addPopupSprite(popupLayer, "MS_BG.png", "popupDimmer", {384, 512});
    popupDimmer->setColor(Color3B::BLACK);
    popupDimmer->setOpacity(150);

    auto label = Label::createWithTTF(MESSAGE, "teddybear.ttf", 50);
    label->setName("messageLabel");
    label->setPosition(384, 112);
    label->setDimensions(650, 300);
    label->setAlignment(TextHAlignment::Center, TextVAlignment::Top);
    messageLabel = popupLayer->addChild(std::move(label), 0);

    yesButton = addPopupSprite(popupLayer, "Popup_YES.png", "yesButton", {134, 62});
    noButton = addPopupSprite(popupLayer, "Popup_NO.png", "noButton", {634, 62});
    popupMoreGamesButton = addPopupSprite(popupLayer, "popup_more_games.png", "popupMoreGamesButton", {384, 62});
    return true;
}

void SettingPanel::openPopup(int bannerPosition) {
    platform::bridge().showBoxAd();
    platform::bridge().hideBanner(bannerPosition);
    popupShown = true;
    popupLayer->setPosition(0, 0);
}

void SettingPanel::closePopup() {
    popupShown = false;
    popupLayer->setPosition(PARKED);
}

bool SettingPanel::onTouchBegan(Touch* touch) {
    updateTouchPoint(touch);
    if (popupShown) {
        // The popup's buttons are in popupLayer, which sits at (0, 0) while open: same space as touchPoint.
        if (yesButton->getBoundingBox().containsPoint(touchPoint)) {
            platform::bridge().hideBoxAd();
            platform::bridge().showBanner(1);
            platform::bridge().showBanner(0);
            TapSound();
            pauseButton->runAction(Sequence::make(ScaleTo::create(0.3f, 0.7f), ScaleTo::create(0.3f, 1.0f)));
            // Straight to the map, without the banner's scale ratio.
            Director::getInstance().replaceScene(Level_screen::createScene());
        } else if (noButton->getBoundingBox().containsPoint(touchPoint)) {
            platform::bridge().hideBoxAd();
            platform::bridge().showBanner(1);
            TapSound();
            closePopup();
        } else if (popupMoreGamesButton->getBoundingBox().containsPoint(touchPoint)) {
            TapSound();
            Platform::openURL(platform::webPages().developerPage);
            platform::bridge().hideBoxAd();
            platform::bridge().showBanner(1);
            closePopup();
        }
    } else if (pauseButton->getBoundingBox().containsPoint(touchPoint)) {
        openPopup(1);
    }
    // moreGamesButton stays at scale 0, so its empty box never matches; it has no reaction.
    return true;
}

void SettingPanel::onTouchMoved(Touch* touch) {
    updateTouchPoint(touch);
}

void SettingPanel::onTouchEnded(Touch* touch) {
    updateTouchPoint(touch);
}

void SettingPanel::onKeyReleased(KeyCode key) {
    // Opens again even when already open: the bridge sees the swap a second time.
    if (key == KeyCode::Back) openPopup(0);
}
