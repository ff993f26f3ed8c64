/*
 * Plays pointing hints on a fixed pool of sprites made once and reused, hidden whenever no hint is
 * playing. A show call looks up its slot, builds one cycle of movement and passes it to
 * showHint(), which wraps it in the shared sequence of waiting, placing, showing, repeating and
 * hiding. A sprite's running actions are the only record of whether its slot is busy. A bad slot
 * number is logged and gives a null sprite, which every operation then skips.
 */
#include "kit/HintHelper.h"

#include <vector>

#include "engine/Action.h"
#include "engine/Log.h"
#include "kit/Helpers.h"

using namespace engine;

namespace {

// Stopping the actions comes first, or a running one could go on changing the scale or visibility
// set here.
void resetSprite(Sprite* sprite) {
    sprite->stopAllActions();
    sprite->setVisible(false);
    sprite->setRotation(0);
    sprite->setScale(1.0f, 1.0f);
}

// Every show starts over: a sprite still animating (or waiting to hide) is reset first; an idle
// one keeps its last rotation until the new one is set here. Then: wait, place, show, `repeats`
// cycles, hide; no cycles at all for a non-positive count. Nothing for a slot that is not there.
void showHint(Sprite* sprite, float delay, float rotation, Vec2 start, int repeats, ActionPtr cycle) {
    if (!sprite) return;
    // The reset also hides the sprite, so a hint that is replaced vanishes at once and stays
    // unseen through the new delay. A hide still waiting from hideSprite() counts as a running
    // action and is dropped here too, so it cannot cut the new hint short.
    if (sprite->getNumberOfRunningActions() > 0) resetSprite(sprite);
    sprite->setRotation(rotation);
    std::vector<ActionPtr> steps;
    steps.push_back(DelayTime::create(delay));
    steps.push_back(Place::create(start));
    steps.push_back(Show::create());
    // The count is tested before the cast, since a negative one would turn into a huge unsigned
    // number.
    if (repeats > 0) steps.push_back(Repeat::create(std::move(cycle), unsigned(repeats)));
    steps.push_back(Hide::create());
    sprite->runAction(Sequence::create(std::move(steps)));
}

void hideSprite(Sprite* sprite, float delay) {
    if (delay == 0) {
        sprite->stopAllActions();
        sprite->setVisible(false);
        return;
    }
    // The hint already playing goes on until the delay is over; the callback then stops it along
    // with everything else on the sprite.
    sprite->runAction(Sequence::make(DelayTime::create(delay), CallFunc::create([sprite] {
                                         sprite->stopAllActions();
                                         sprite->setVisible(false);
                                     })));
}

ActionPtr easedScale(float duration, float sx, float sy) {
    return EaseSineOut::create(ScaleTo::create(duration, sx, sy));
}

ActionPtr easedMove(float duration, Vec2 to) {
    return EaseSineOut::create(MoveTo::create(duration, to));
}

Sprite* inSlot(const std::array<Sprite*, HintHelper::SLOT_COUNT>& sprites, const char* kind, int slot,
               const char* operation) {
    // Valid slots run from 0 to 19. Hands and arrows are separate pools, so hand 3 and arrow 3 can
    // be in use together.
    if (slot >= 0 && slot < HintHelper::SLOT_COUNT) return sprites[size_t(slot)];
    log("HintHelper::%s: no %s slot %d (0 to %d)", operation, kind, slot, HintHelper::SLOT_COUNT - 1);
    return nullptr;
}

}  // namespace

HintHelper::HintHelper() : kit::Screen(kit::ScreenTraits{.touchRegisterDelay = kit::ScreenTraits::AT_ONCE}) {}

std::unique_ptr<Scene> HintHelper::createScene() {
    return kit::makeScene<HintHelper>();
}

bool HintHelper::buildContent() {
    // Each anchor is the point the hint shows: the middle of the hand's left edge, the middle of
    // the arrow's top edge.
    const auto add = [this](const char* file, const char* field, int i, Vec2 anchor) {
        auto sprite = Sprite::create(file);
        sprite->setName(kit::fieldName(field, i));
        sprite->setAnchorPoint(anchor);
        sprite->setVisible(false);
        sprite->setScale(1.0f, 1.0f);
        return addChild(std::move(sprite), 0);
    };
    for (int i = 0; i < SLOT_COUNT; ++i) {
        hands[size_t(i)] = add("Hand.png", "hands", i, {0.0f, 0.5f});
        arrows[size_t(i)] = add("Arrow.png", "arrows", i, {0.5f, 1.0f});
    }
    return true;
}

Sprite* HintHelper::hand(int slot, const char* operation) const {
    return inSlot(hands, "hand", slot, operation);
}

Sprite* HintHelper::arrow(int slot, const char* operation) const {
    return inSlot(arrows, "arrow", slot, operation);
}

void HintHelper::ShowHand(float delay, float rotation, int repeats, Vec2 position, int slot) {
    // Only the width changes, and the anchor lies on the left edge, so the tip stays on `position`
    // while the hand pulses.
    showHint(hand(slot, "ShowHand"), delay, rotation, position, repeats,
             Sequence::make(easedScale(0.15f, 0.98f, 1.0f), easedScale(0.15f, 1.0f, 1.0f), DelayTime::create(0.1f)));
}

void HintHelper::ShowHandOneDirectional(float delay, float rotation, int repeats, float duration, Vec2 from, Vec2 to,
                                        int slot) {
    // The return jump happens while the hand is hidden.
    showHint(hand(slot, "ShowHandOneDirectional"), delay, rotation, from, repeats,
             Sequence::make(easedMove(duration / 2, to), DelayTime::create(0.1f), Hide::create(), easedMove(0.1f, from),
                            Show::create()));
}

void HintHelper::ShowHandTwoDirectional(float delay, float rotation, int repeats, float duration, Vec2 from, Vec2 to,
                                        int slot) {
    // `duration` covers both swings without the rest between them: 2 gives 1 s out, 0.1 s still
    // and 1 s back.
    showHint(hand(slot, "ShowHandTwoDirectional"), delay, rotation, from, repeats,
             Sequence::make(easedMove(duration / 2, to), DelayTime::create(0.1f), easedMove(duration / 2, from)));
}

void HintHelper::ShowArrow(float delay, float rotation, int repeats, Vec2 position, int slot) {
    // The arrow narrows evenly from both sides, as its anchor is the middle of the top edge, and
    // so keeps pointing at `position`.
    showHint(arrow(slot, "ShowArrow"), delay, rotation, position, repeats,
             Sequence::make(easedScale(0.1f, 0.9f, 1.0f), easedScale(0.1f, 1.0f, 1.0f), DelayTime::create(0.1f)));
}

void HintHelper::HideHand(float delay, int slot) {
    // hideSprite() and resetSprite() use the pointer unchecked, so the test for a missing slot is
    // made by their callers.
    if (Sprite* h = hand(slot, "HideHand")) hideSprite(h, delay);
}

void HintHelper::HideArrow(float delay, int slot) {
    if (Sprite* a = arrow(slot, "HideArrow")) hideSprite(a, delay);
}

void HintHelper::ResetHand(int slot) {
    if (Sprite* h = hand(slot, "ResetHand")) resetSprite(h);
}

void HintHelper::ResetArrow(int slot) {
    if (Sprite* a = arrow(slot, "ResetArrow")) resetSprite(a);
}
