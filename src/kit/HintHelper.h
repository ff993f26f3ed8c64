// A transparent overlay with twenty pointing hands and twenty arrows, addressed by slot, that
// show the player where to tap, drag or swipe. Activities add it above their own content.
#pragma once
#include <array>
#include <memory>

#include "engine/Math.h"
#include "engine/Sprite.h"
#include "kit/Screen.h"

class HintHelper : public kit::Screen {
public:
    static constexpr int SLOT_COUNT = 20;

    HintHelper();
    static std::unique_ptr<engine::Scene> createScene();

    // A hand tapping at `position`: `repeats` taps of 0.4 s, after `delay`.
    void ShowHand(float delay, float rotation, int repeats, engine::Vec2 position, int slot);
    // A hand gliding from `from` to `to` over duration / 2, jumping back unseen: duration / 2 + 0.2 s a cycle.
    void ShowHandOneDirectional(float delay, float rotation, int repeats, float duration, engine::Vec2 from,
                                engine::Vec2 to, int slot);
    // A hand swinging from `from` to `to` and back: duration + 0.1 s a cycle.
    void ShowHandTwoDirectional(float delay, float rotation, int repeats, float duration, engine::Vec2 from,
                                engine::Vec2 to, int slot);
    // An arrow pulsing at `position`: `repeats` pulses of 0.3 s, after `delay`.
    void ShowArrow(float delay, float rotation, int repeats, engine::Vec2 position, int slot);
    // Hides at once (delay exactly 0) or after `delay`, keeping rotation and scale.
    void HideHand(float delay, int slot);
    void HideArrow(float delay, int slot);
    // Stops, hides and puts back rotation 0 and scale 1.
    void ResetHand(int slot);
    void ResetArrow(int slot);

    std::array<engine::Sprite*, SLOT_COUNT> hands{};
    std::array<engine::Sprite*, SLOT_COUNT> arrows{};

protected:
    bool buildContent() override;

private:
    engine::Sprite* hand(int slot, const char* operation) const;
    engine::Sprite* arrow(int slot, const char* operation) const;
};
