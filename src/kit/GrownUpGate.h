// What stands between a child and anything that leaves the game (a web page, the exit): a
// panel that asks a grown-up to hold a button still for three seconds while a ring fills round
// it. Taps, double taps, drags, and a hold that wanders or lets go early pass nothing, and the
// ring empties at once. While the gate is open nothing beneath it hears a touch or a key.
#pragma once
#include <array>
#include <functional>
#include <string>

#include "engine/Events.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"

namespace kit {

class GrownUpGate : public engine::Layer {
public:
    static constexpr float HOLD_SECONDS = 3.0f;
    // How far the finger may drift from where it came down: a held finger rolls a little, a
    // child's drag goes further.
    static constexpr float STILL_RADIUS = 30.0f;
    static constexpr int RING_DOTS = 24;

    // A closed gate, added to `parent` at z-order `z` (over everything it must cover), named
    // "grownUpGate". Its parent's space is the 768 × 1024 picture.
    static GrownUpGate* embed(engine::Node* parent, int z);

    // Shows the gate with `message` under its title; `onPassed` runs once, after the gate has
    // closed, when a grown-up has held the button through.
    void open(const std::string& message, std::function<void()> onPassed);
    // Closes without passing (its close button and the back key do the same).
    void close();
    bool isOpen() const { return open_; }
    // How full the ring is, 0 to 1.
    float progress() const;

    engine::Sprite* gateDimmer = nullptr;
    engine::Sprite* gatePanel = nullptr;
    engine::Label* gateTitle = nullptr;
    engine::Label* gateMessage = nullptr;
    engine::Sprite* gateHoldButton = nullptr;
    std::array<engine::Sprite*, RING_DOTS> gateRing{};
    engine::Sprite* gateCloseButton = nullptr;

private:
    bool build();
    bool touchBegan(engine::Touch* touch);
    void touchMoved(engine::Touch* touch);
    void touchEnded(engine::Touch* touch);
    void keyReleased(engine::KeyCode key);
    engine::Vec2 pointOf(const engine::Touch* touch) const;
    void stopHolding();
    void hold(float dt);
    void showRing();

    bool open_ = false;
    bool holding_ = false;
    engine::Vec2 holdStart_;
    double held_ = 0;
    std::function<void()> onPassed_;
};

// Whether the game offers a link to `address` at all: the links are on and the address is set.
bool linkOffered(const std::string& address);

// The gate, then the browser at `address`, then `afterwards` (when given).
void openLinkThroughGate(GrownUpGate* gate, const std::string& address, std::function<void()> afterwards = {});

}  // namespace kit
