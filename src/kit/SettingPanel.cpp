#include "kit/SettingPanel.h"

#include "core/AdsBridge.h"
#include "core/SceneRoutes.h"
#include "core/Settings.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "kit/GrownUpGate.h"
#include "kit/Helpers.h"

using namespace engine;

SettingPanel::SettingPanel()
    : kit::Screen(kit::ScreenTraits{.touchRegisterDelay = 0, .tallYOffset = 90, .enableDispatchOnRegister = true}) {}

std::unique_ptr<Scene> SettingPanel::createScene() {
    return kit::makeScene<SettingPanel>();
}

bool SettingPanel::buildContent() {
    pauseButton = kit::createNamedSprite(this, "menu.png", {65.52f, 848.25f + yOffset}, "pauseButton", 1.0f, 1);
    moreGamesButton = kit::createNamedSprite(this, "MS_More1.png", {65, 753 + yOffset}, "moreGamesButton", 0.0f, 10);
    popupShown = false;

    popupLayer = kit::addNamedLayer(this, "popupLayer", 100);
    popupLayer->setPosition(kit::PARKED);

    // Added first, so it lies under the text and the buttons.
    popupDimmer = kit::addPopupDimmer(popupLayer, kit::CENTRE, "popupDimmer");

    auto label = Label::createWithTTF(MESSAGE, "teddybear.ttf", 50);
    label->setName("messageLabel");
    label->setPosition(384, 112);
    label->setDimensions(650, 300);
    label->setAlignment(TextHAlignment::Center, TextVAlignment::Top);
    messageLabel = popupLayer->addChild(std::move(label), 0);

    yesButton = kit::createNamedSprite(popupLayer, "Popup_YES.png", {134, 62}, "yesButton");
    noButton = kit::createNamedSprite(popupLayer, "Popup_NO.png", {634, 62}, "noButton");
    if (kit::linkOffered(core::settings().developerUrl))
        popupMoreGamesButton =
            kit::createNamedSprite(popupLayer, "popup_more_games.png", {384, 62}, "popupMoreGamesButton");
    gate = kit::GrownUpGate::embed(this, 200);
    return true;
}

void SettingPanel::openPopup(int bannerPosition) {
    core::bridge().showBoxAd();
    core::bridge().hideBanner(bannerPosition);
    popupShown = true;
    popupLayer->setPosition(0, 0);
}

void SettingPanel::closePopup() {
    popupShown = false;
    popupLayer->setPosition(kit::PARKED);
}

void SettingPanel::closeBeforeLeaving() {
    if (!popupShown) return;
    core::bridge().hideBoxAd();
    core::bridge().showBanner(1);
    closePopup();
}

bool SettingPanel::onTouchBegan(Touch* touch) {
    updateTouchPoint(touch);
    if (popupShown) {
        // The popup's buttons are in popupLayer, which sits at (0, 0) while open: same space as touchPoint.
        // A tap on one of them is the popup's alone: the level's tool or backdrop beneath is not worked too.
        if (touches(yesButton)) {
            touch->swallow();
            core::bridge().hideBoxAd();
            core::bridge().showBanner(1);
            core::bridge().showBanner(0);
            kit::TapSound();
            kit::pressEffect(pauseButton, 0.7f);
            // Straight to the map, without the banner's scale ratio.
            Director::getInstance().replaceScene(core::makeRouteScene(core::Route::LevelMap));
        } else if (touches(noButton)) {
            touch->swallow();
            core::bridge().hideBoxAd();
            core::bridge().showBanner(1);
            kit::TapSound();
            closePopup();
        } else if (touches(popupMoreGamesButton)) {
            touch->swallow();
            kit::TapSound();
            // The popup closes as its no button closes it, but only once the page is open: a
            // grown-up who gives up at the gate finds the popup still there.
            kit::openLinkThroughGate(gate, core::settings().developerUrl, [this] {
                core::bridge().hideBoxAd();
                core::bridge().showBanner(1);
                closePopup();
            });
        }
    } else if (touches(pauseButton)) {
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
