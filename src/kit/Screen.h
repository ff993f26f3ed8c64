// The pattern every screen and overlay follows: a layer built by a static factory, made
// interactive a moment after creation, squeezed vertically on tall screens, with an input gate.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/Events.h"
#include "engine/Layer.h"
#include "engine/Math.h"

namespace kit {

// Per-class values of the skeleton.
struct ScreenTraits {
    float touchRegisterDelay = 0;           // seconds after creation; 0: next frame; AT_ONCE: during creation
    float tallYOffset = 0;                  // yOffset when isIphone5 is set
    float tallYScale = 1;                   // the layer's Y scale when isIphone5 is set (1: none)
    bool keyListener = true;                // PhotoView registers none
    bool enableDispatchOnRegister = false;  // PhotoView, SettingPanel, SleepView
    static constexpr float AT_ONCE = -1;
};

// The three tool levels (beard cleaning, shaving, waxing): touches 0.2 s after creation, and
// 90 points of offset and a 0.85 squeeze on tall screens.
inline constexpr ScreenTraits TOOL_LEVEL_TRAITS{.touchRegisterDelay = 0.2f, .tallYOffset = 90, .tallYScale = 0.85f};

class Screen : public engine::Layer {
public:
    explicit Screen(ScreenTraits traits) : traits_(traits) {}

    // In the levels an item's opacity is its state, compared exactly (0: not shown).
    static constexpr uint8_t USABLE = 255;  // can be used now; also: present, fully shown
    static constexpr uint8_t PICKED = 254;  // picked up, tapped away or used, still shown
    static constexpr uint8_t PLACED = 253;  // put where it belongs
    static constexpr uint8_t DIMMED = 150;  // a tool locked or used up

    // Common creation: yOffset, buildContent(), tall-screen squeeze, setTouchRegister timer.
    bool init() final;

    // Registers the one-touch listener (this layer's four touch handlers) and the key listener.
    void setTouchRegister();
    void HoldTouchOFF(float delay);
    void EnableTouch();
    void DisableTouch();

    // Default handlers: update touchPoint; began claims; cancelled is handled as ended.
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override { onTouchEnded(touch); }

    // touchPoint lies in the node's box (a box in this layer's space); never for a null node.
    bool touches(const engine::Node* node) const;
    // ...and the node is USABLE.
    bool touchesUsable(const engine::Node* node) const;

    engine::Vec2 touchPoint;
    float yOffset = 0;

protected:
    virtual bool buildContent() = 0;
    // view -> GL -> this layer's own space (undoes the tall-screen squeeze)
    void updateTouchPoint(engine::Touch* touch);
    const ScreenTraits& traits() const { return traits_; }

private:
    ScreenTraits traits_;
};

// Each frame while `screen` runs: shows the progress notice over its scene when it is due
// (kit/ProgressNotice.h).
void watchForProgressNotice(engine::Layer* screen);

// A screen's createScene: an empty scene with one T, or nothing when T fails
// to initialise. `sceneAnchor` is (0.5, 1.0) for the main screen and the level map.
template <class T>
std::unique_ptr<engine::Scene> makeScene(engine::Vec2 sceneAnchor = {0.5f, 0.5f}) {
    auto scene = engine::Scene::create();
    auto layer = std::make_unique<T>();
    if (layer->init()) watchForProgressNotice(scene->addChild(std::move(layer)));
    scene->setAnchorPoint(sceneAnchor);
    return scene;
}

// An overlay (pause panel, hint overlay) made, initialised and added to `parent` at z-order
// `z`, named for the dumps; null when it fails to initialise.
template <class T>
T* embedOverlay(engine::Node* parent, int z, const char* name) {
    auto overlay = std::make_unique<T>();
    if (!overlay->init()) return nullptr;
    overlay->setName(name);
    return parent->addChild(std::move(overlay), z);
}

}  // namespace kit
