/*
 * Puts a hold-to-pass check in front of an action: the caller hands open() a message and a
 * callback, and the callback runs only after a finger has rested on the button long enough. The
 * node is built once and parked off screen; open() brings it in and makes it modal, and close()
 * undoes both. While a finger is down, a scheduled tick adds frame time to held_, which the ring
 * shows, and whatever breaks the hold goes through stopHolding(). The listeners stay registered
 * while the gate is closed, so presses and keys are checked against open_ first.
 */
#include "kit/GrownUpGate.h"

#include <cmath>
#include <numbers>

#include "core/Settings.h"
#include "engine/Director.h"
#include "engine/Platform.h"
#include "kit/Helpers.h"

using namespace engine;

namespace kit {

namespace {

constexpr Vec2 HOLD_CENTRE{384, 430};
constexpr float RING_RADIUS = 128;
constexpr Color3B RING_EMPTY{255, 255, 255};
constexpr Color3B RING_FULL{90, 200, 90};
constexpr uint8_t EMPTY_OPACITY = 110;

}  // namespace

// The parent owns the gate and the returned pointer only refers to it. If init() or build() fails,
// nothing is added and the result is null, which openLinkThroughGate() accepts.
GrownUpGate* GrownUpGate::embed(Node* parent, int z) {
    auto gate = std::make_unique<GrownUpGate>();
    if (!gate->init() || !gate->build()) return nullptr;
    gate->setName("grownUpGate");
    return parent->addChild(std::move(gate), z);
}

bool GrownUpGate::build() {
    setPosition(PARKED);
    gateDimmer = addPopupDimmer(this, CENTRE, "gateDimmer");
    gatePanel = createNamedSprite(this, "Gate_Panel.png", CENTRE, "gatePanel");

    auto title = Label::createWithTTF("For grown-ups", "teddybear.ttf", 52);
    title->setName("gateTitle");
    title->setPosition(384, 772);
    // A box of its own, so its place is the same whichever shaper measured the text.
    title->setDimensions(500, 70);
    title->setAlignment(TextHAlignment::Center, TextVAlignment::Center);
    gateTitle = addChild(std::move(title), 1);

    auto message = Label::createWithTTF("", "teddybear.ttf", 34);
    message->setName("gateMessage");
    message->setPosition(384, 650);
    message->setDimensions(500, 120);
    message->setTextColor({58, 36, 24, 255});  // the outline's ink, on the card's cream
    message->setAlignment(TextHAlignment::Center, TextVAlignment::Top);
    gateMessage = addChild(std::move(message), 1);

    gateHoldButton = createNamedSprite(this, "Gate_Hold.png", HOLD_CENTRE, "gateHoldButton", 1, 1);
    for (int i = 0; i < RING_DOTS; ++i) {
        // Clockwise from the top, as a clock's hand fills it.
        const float angle = float(std::numbers::pi) / 2 - float(i) * 2 * float(std::numbers::pi) / RING_DOTS;
        // Dot 0 lands at (384, 558), straight above the centre; each next dot is 15 degrees on, so
        // dot 6 is at (512, 430), at three o'clock.
        const Vec2 at{HOLD_CENTRE.x + RING_RADIUS * std::cos(angle), HOLD_CENTRE.y + RING_RADIUS * std::sin(angle)};
        gateRing[size_t(i)] = createNamedSprite(this, "Gate_Dot.png", at, fieldName("gateRing", i), 1, 1);
    }
    gateCloseButton = createNamedSprite(this, "Gate_Close.png", {640, 812}, "gateCloseButton", 1, 2);
    showRing();

    auto& dispatcher = EventDispatcher::getInstance();
    TouchListener touch;
    touch.onTouchBegan = [this](Touch* t) { return touchBegan(t); };
    touch.onTouchMoved = [this](Touch* t) { touchMoved(t); };
    touch.onTouchEnded = [this](Touch* t) { touchEnded(t); };
    touch.onTouchCancelled = [this](Touch* t) { touchEnded(t); };
    dispatcher.addTouchListener(this, std::move(touch));
    KeyListener keys;
    keys.onKeyReleased = [this](KeyCode key) { keyReleased(key); };
    dispatcher.addKeyListener(this, std::move(keys));
    return true;
}

void GrownUpGate::open(const std::string& message, std::function<void()> onPassed) {
    gateMessage->setString(message);
    onPassed_ = std::move(onPassed);
    open_ = true;
    stopHolding();
    // The ring stays round: the gate undoes the tall-screen squeeze of the screens beneath it.
    float squeeze = 1;
    // The walk starts at the parent, so the gate's own correction from an earlier open() is not
    // counted again. With one ancestor at scale (1, 0.8), squeeze is 0.8 and the gate gets a y
    // scale of 1.25, which multiplies back to 1.
    for (const Node* n = getParent(); n; n = n->getParent())
        if (n->getScaleX() != 0) squeeze *= n->getScaleY() / n->getScaleX();
    if (squeeze > 0) setScaleY(1 / squeeze);
    setPosition(0, 0);
    EventDispatcher::getInstance().setModal(this);
}

void GrownUpGate::close() {
    stopHolding();
    open_ = false;
    setPosition(PARKED);
    auto& dispatcher = EventDispatcher::getInstance();
    // Modality is given up only if this gate still has it, so a node that has become modal since
    // keeps it.
    if (dispatcher.modal() == this) dispatcher.setModal(nullptr);
}

float GrownUpGate::progress() const {
    return float(std::min(1.0, held_ / HOLD_SECONDS));
}

// The result is in the gate's own space, where its children's bounding boxes and STILL_RADIUS are
// measured, so its corrective y scale is already accounted for.
Vec2 GrownUpGate::pointOf(const Touch* touch) const {
    return convertToNodeSpace(Director::getInstance().convertToGL(touch->getLocationInView()));
}

bool GrownUpGate::touchBegan(Touch* touch) {
    if (!open_) return false;
    const Vec2 point = pointOf(touch);
    if (gateCloseButton->getBoundingBox().containsPoint(point)) {
        TapSound();
        close();
    } else if (gateHoldButton->getBoundingBox().containsPoint(point)) {
        holding_ = true;
        holdStart_ = point;
        held_ = 0;
        schedule(
            "hold", [this](float dt) { hold(dt); }, 0);
    }
    // An open gate claims the touch wherever it lands, even beside both buttons.
    return true;
}

void GrownUpGate::touchMoved(Touch* touch) {
    if (!holding_) return;
    const Vec2 point = pointOf(touch);
    const float dx = point.x - holdStart_.x, dy = point.y - holdStart_.y;
    // Squared lengths are compared, which saves a root: a drift of (18, 24) gives 900, exactly the
    // limit, and still holds. Once broken, the hold does not resume when the finger comes back; it
    // takes a new press.
    if (dx * dx + dy * dy > STILL_RADIUS * STILL_RADIUS || !gateHoldButton->getBoundingBox().containsPoint(point))
        stopHolding();
}

void GrownUpGate::touchEnded(Touch*) {
    stopHolding();
}

void GrownUpGate::keyReleased(KeyCode key) {
    if (open_ && key == KeyCode::Back) close();
}

void GrownUpGate::stopHolding() {
    holding_ = false;
    held_ = 0;
    // The key must match the one touchBegan() schedules. held_ is cleared before showRing(), which
    // reads it through progress().
    unschedule("hold");
    showRing();
}

void GrownUpGate::hold(float dt) {
    if (!holding_) return;
    held_ += dt;
    showRing();
    // A frame's rounding must not cost the grown-up a whole extra frame.
    if (held_ < HOLD_SECONDS - 1e-4) return;
    // The callback is taken out before the gate closes and runs last, so it may call open() again
    // without its new callback being overwritten.
    auto passed = std::move(onPassed_);
    onPassed_ = nullptr;
    close();
    if (passed) passed();
}

void GrownUpGate::showRing() {
    // Each of the 24 dots stands for 0.125 s, so one second lights 8. The small addition keeps a
    // product rounded just below a whole number from holding a dot back.
    const int lit = int(std::floor(progress() * RING_DOTS + 1e-4));
    for (int i = 0; i < RING_DOTS; ++i) {
        Sprite* dot = gateRing[size_t(i)];
        if (!dot) continue;
        dot->setColor(i < lit ? RING_FULL : RING_EMPTY);
        dot->setOpacity(i < lit ? 255 : EMPTY_OPACITY);
    }
}

bool linkOffered(const std::string& address) {
    return core::settings().links && !address.empty();
}

// When there is no gate or the link is not offered, `afterwards` does not run either.
void openLinkThroughGate(GrownUpGate* gate, const std::string& address, std::function<void()> afterwards) {
    if (!gate || !linkOffered(address)) return;
    // The wording repeats HOLD_SECONDS, so the two must change together. The address is captured
    // by value because the callback outlives this call.
    gate->open("Hold the button for three seconds to open the page.", [address, afterwards = std::move(afterwards)] {
        Platform::openURL(address);
        if (afterwards) afterwards();
    });
}

}  // namespace kit
