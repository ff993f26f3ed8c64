/*
 * Builds a screen's layer in a fixed order, then turns touch and key events into calls on its
 * handlers. init sets yOffset before buildContent, so positions can include it, and registers the
 * listeners last, at once or by timer. The default touch handlers store the finger's place in
 * touchPoint, which touches and touchesUsable compare with node boxes. The input gate is the
 * shared dispatcher's, so closing it is not limited to this layer.
 */
#include "kit/Screen.h"

#include "core/GameState.h"
#include "engine/Director.h"

namespace kit {

bool Screen::init() {
    if (!engine::Layer::init()) return false;
    if (isIphone5) yOffset = traits_.tallYOffset;
    if (!buildContent()) return false;
    // The squeeze pivots on the layer's anchor, its centre (384, 512).
    if (isIphone5 && traits_.tallYScale != 1) setScaleY(traits_.tallYScale);
    // Only AT_ONCE (-1) registers inside init; a delay of 0 still goes through the timer.
    if (traits_.touchRegisterDelay == ScreenTraits::AT_ONCE) {
        setTouchRegister();
    } else {
        scheduleOnce(
            "setTouchRegister", [this](float) { setTouchRegister(); }, traits_.touchRegisterDelay);
    }
    return true;
}

// The handlers are virtual, so these lambdas reach a subclass's overrides.
void Screen::setTouchRegister() {
    auto& dispatcher = engine::EventDispatcher::getInstance();
    engine::TouchListener touch;
    touch.onTouchBegan = [this](engine::Touch* t) { return onTouchBegan(t); };
    touch.onTouchMoved = [this](engine::Touch* t) { onTouchMoved(t); };
    touch.onTouchEnded = [this](engine::Touch* t) { onTouchEnded(t); };
    touch.onTouchCancelled = [this](engine::Touch* t) { onTouchCancelled(t); };
    dispatcher.addTouchListener(this, std::move(touch));
    if (traits_.enableDispatchOnRegister) EnableTouch();
    if (traits_.keyListener) {
        engine::KeyListener keys;
        keys.onKeyReleased = [this](engine::KeyCode key) { onKeyReleased(key); };
        dispatcher.addKeyListener(this, std::move(keys));
    }
}

void Screen::HoldTouchOFF(float delay) {
    DisableTouch();
    // Unscheduling first makes a second hold restart the wait instead of keeping the old due time.
    unschedule("EnableTouch");
    // Holds of 1 s asked for at 0 s and 0.5 s end at 1.5 s.
    scheduleOnce(
        "EnableTouch", [this](float) { EnableTouch(); }, delay);
}

void Screen::EnableTouch() {
    engine::EventDispatcher::getInstance().setEnabled(true);
}

void Screen::DisableTouch() {
    engine::EventDispatcher::getInstance().setEnabled(false);
}

bool Screen::onTouchBegan(engine::Touch* touch) {
    updateTouchPoint(touch);
    return true;
}

void Screen::onTouchMoved(engine::Touch* touch) {
    updateTouchPoint(touch);
}

void Screen::onTouchEnded(engine::Touch* touch) {
    updateTouchPoint(touch);
}

bool Screen::touches(const engine::Node* node) const {
    // A button that was never made (a link without an address) is never touched.
    return node && node->getBoundingBox().containsPoint(touchPoint);
}

bool Screen::touchesUsable(const engine::Node* node) const {
    // The null check in touches runs first, so getOpacity is never called on a null node.
    return touches(node) && node->getOpacity() == USABLE;
}

void Screen::updateTouchPoint(engine::Touch* touch) {
    engine::Vec2 gl = engine::Director::getInstance().convertToGL(touch->getLocationInView());
    touchPoint = convertToNodeSpace(gl);
}

}  // namespace kit
