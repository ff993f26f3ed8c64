// Event dispatch: one touch at a time, listeners asked top-most first until one swallows it; a
// modal node, while it runs, is asked alone.
#include "engine/Events.h"

#include <algorithm>
#include <unordered_map>

#include "engine/NodeQueries.h"
#include "engine/View.h"

namespace engine {

struct EventDispatcher::Entry {
    const Node* owner = nullptr;
    TouchListener touch;
    KeyListener key;
    bool dead = false;
};

namespace {
bool alive(const EventDispatcher::Entry* e) {
    return !e->dead && nodeQueries().isRunning(e->owner);
}

// Listeners of running owners in `scene`, top-most owner first; one owner's in order of registration.
template <class E>
std::vector<std::shared_ptr<E>> inDispatchOrder(const std::vector<std::shared_ptr<E>>& listeners, const Node* scene) {
    std::vector<std::shared_ptr<E>> result;
    if (!scene) return result;
    DrawOrder order;
    nodeQueries().numberInDrawOrder(scene, order);
    std::vector<std::pair<int, std::shared_ptr<E>>> ranked;
    for (const auto& e : listeners) {
        if (!alive(e.get())) continue;
        auto it = order.find(e->owner);
        if (it == order.end()) continue;
        ranked.emplace_back(it->second, e);
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& l, const auto& r) { return l.first > r.first; });
    result.reserve(ranked.size());
    for (auto& r : ranked) result.push_back(std::move(r.second));
    return result;
}
}  // namespace

EventDispatcher& EventDispatcher::getInstance() {
    static EventDispatcher instance;
    return instance;
}

void EventDispatcher::addTouchListener(const Node* owner, TouchListener listener) {
    if (!owner) return;
    auto e = std::make_shared<Entry>();
    e->owner = owner;
    e->touch = std::move(listener);
    touchListeners_.push_back(std::move(e));
}

void EventDispatcher::addKeyListener(const Node* owner, KeyListener listener) {
    if (!owner) return;
    auto e = std::make_shared<Entry>();
    e->owner = owner;
    e->key = std::move(listener);
    keyListeners_.push_back(std::move(e));
}

std::vector<std::shared_ptr<EventDispatcher::Entry>> EventDispatcher::offeredTo(
    const std::vector<std::shared_ptr<Entry>>& listeners, const Node* scene) const {
    auto ordered = inDispatchOrder(listeners, scene);
    if (modal_ && nodeQueries().isRunning(modal_))
        std::erase_if(ordered, [this](const std::shared_ptr<Entry>& e) { return e->owner != modal_; });
    return ordered;
}

void EventDispatcher::removeListenersFor(const Node* owner) {
    if (owner == modal_) modal_ = nullptr;
    // Marked dead as well as dropped: a dispatch in progress holds its own copies.
    auto drop = [owner](std::vector<std::shared_ptr<Entry>>& list) {
        std::erase_if(list, [owner](const std::shared_ptr<Entry>& e) {
            if (e->owner != owner) return false;
            e->dead = true;
            return true;
        });
    };
    drop(touchListeners_);
    drop(keyListeners_);
    std::erase_if(claimants_, [](const std::shared_ptr<Entry>& e) { return e->dead; });
}

void EventDispatcher::dispatchTouchBegan(Vec2 view, const Node* scene) {
    if (touchDown_) return;  // a second finger
    touchDown_ = true;
    claimants_.clear();
    if (!enabled_) return;
    const Vec2 loc = shownViewToDesign(view);
    touch_.viewLocation_ = view;
    touch_.location_ = loc;
    touch_.previous_ = loc;
    touch_.start_ = loc;
    touch_.swallowed_ = false;
    const uint64_t serial = ++touchSerial_;
    // Stops once the touch is over (a handler cancelled it, or ended it and began another):
    // a listener asked later would see a began whose end never comes, and its claim would
    // count for a touch that is gone.
    auto current = [&] { return touchDown_ && touchSerial_ == serial; };
    for (const auto& e : offeredTo(touchListeners_, scene)) {
        if (!current()) break;
        if (!alive(e.get()) || !e->touch.onTouchBegan) continue;
        if (e->touch.onTouchBegan(&touch_) && current() && alive(e.get())) claimants_.push_back(e);
        if (touch_.isSwallowed()) break;
    }
}

namespace {
enum class Phase { Moved, Ended, Cancelled };

void deliver(std::vector<std::shared_ptr<EventDispatcher::Entry>> claimants, Touch* touch, Phase phase) {
    for (const auto& e : claimants) {
        if (!alive(e.get())) continue;
        const auto& fn = phase == Phase::Moved   ? e->touch.onTouchMoved
                         : phase == Phase::Ended ? e->touch.onTouchEnded
                                                 : e->touch.onTouchCancelled;
        if (fn) fn(touch);
    }
}
}  // namespace

void EventDispatcher::dispatchTouchMoved(Vec2 view) {
    if (!touchDown_ || !enabled_) return;
    touch_.previous_ = touch_.location_;
    touch_.viewLocation_ = view;
    touch_.location_ = shownViewToDesign(view);
    deliver(claimants_, &touch_, Phase::Moved);
}

void EventDispatcher::dispatchTouchEnded(Vec2 view) {
    finishTouch(view, false);
}

void EventDispatcher::dispatchTouchCancelled(Vec2 view) {
    finishTouch(view, true);
}

void EventDispatcher::finishTouch(Vec2 view, bool cancelled) {
    if (!touchDown_) return;
    // The touch is over even while dispatch is off, so the next finger is not ignored forever.
    touchDown_ = false;
    auto claimants = std::move(claimants_);
    claimants_.clear();
    if (!enabled_) return;
    touch_.previous_ = touch_.location_;
    touch_.viewLocation_ = view;
    touch_.location_ = shownViewToDesign(view);
    deliver(std::move(claimants), &touch_, cancelled ? Phase::Cancelled : Phase::Ended);
}

void EventDispatcher::dispatchKeyPressed(KeyCode key, const Node* scene) {
    if (!enabled_) return;
    for (const auto& e : offeredTo(keyListeners_, scene)) {
        if (alive(e.get()) && e->key.onKeyPressed) e->key.onKeyPressed(key);
    }
}

void EventDispatcher::dispatchKeyReleased(KeyCode key, const Node* scene) {
    if (!enabled_) return;
    if (key == KeyCode::Escape || key == KeyCode::Backspace) key = KeyCode::Back;
    for (const auto& e : offeredTo(keyListeners_, scene)) {
        if (alive(e.get()) && e->key.onKeyReleased) e->key.onKeyReleased(key);
    }
}

void EventDispatcher::forgetTouch() {
    touchDown_ = false;
    claimants_.clear();
}

void EventDispatcher::reset() {
    for (auto& e : touchListeners_) e->dead = true;
    for (auto& e : keyListeners_) e->dead = true;
    touchListeners_.clear();
    keyListeners_.clear();
    claimants_.clear();
    touchDown_ = false;
    enabled_ = true;
    modal_ = nullptr;
    touch_ = Touch();
}

}  // namespace engine
