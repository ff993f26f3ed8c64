#include "kit/ProgressNotice.h"

#include "core/GameState.h"
#include "engine/Store.h"
#include "kit/Helpers.h"

using namespace engine;

namespace kit {

namespace {
// Along the top edge, clear of the levels' pause button in the top left corner.
constexpr Vec2 PANEL_POSITION{384, 918};
constexpr Vec2 LABEL_POSITION{358, 918};
constexpr Vec2 OK_POSITION{566, 918};
}  // namespace

// Registered during creation: the notice can be put away on the frame it appears. No key
// listener: the back key stays the screen's.
ProgressNotice::ProgressNotice()
    : Screen(ScreenTraits{.touchRegisterDelay = ScreenTraits::AT_ONCE, .keyListener = false}) {}

bool ProgressNotice::buildContent() {
    panel = createNamedSprite(this, "Notice_Panel.png", PANEL_POSITION, "progressNoticePanel");
    auto label = Label::createWithTTF(MESSAGE, "teddybear.ttf", 23);
    label->setName("progressNoticeLabel");
    label->setPosition(LABEL_POSITION.x, LABEL_POSITION.y);
    label->setDimensions(316, 150);
    label->setAlignment(TextHAlignment::Center, TextVAlignment::Center);
    label->setTextColor({58, 36, 24, 255});
    messageLabel = addChild(std::move(label), 1);
    okButton = createNamedSprite(this, "Notice_OK.png", OK_POSITION, "progressNoticeOk", 1.0f, 1);
    return true;
}

ProgressNotice* ProgressNotice::showWhenDue(Node* scene) {
    if (!scene || progressNoticeDismissed || !Store::getInstance().progressMayBeLost()) return nullptr;
    if (scene->getChildByName(NAME)) return nullptr;
    return embedOverlay<ProgressNotice>(scene, Z, NAME);
}

bool ProgressNotice::onTouchBegan(Touch* touch) {
    updateTouchPoint(touch);
    if (!touches(panel)) return false;
    touch->swallow();
    if (touches(okButton)) {
        TapSound();
        progressNoticeDismissed = true;
        removeFromParent();
    }
    return true;
}

void watchForProgressNotice(Layer* screen) {
    // The screen's own timer, so the check goes with its scene and costs one flag test a frame.
    screen->schedule(
        "progressNotice", [screen](float) { ProgressNotice::showWhenDue(screen->getParent()); }, 0);
}

}  // namespace kit
