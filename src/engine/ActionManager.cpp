// The action manager: a flat list stepped in order of arrival, with deferred removal.
#include "engine/ActionManager.h"

#include <algorithm>

#include "engine/FrameClock.h"
#include "engine/NodeQueries.h"

namespace engine {

ActionManager& ActionManager::getInstance() {
    static ActionManager instance;
    return instance;
}

Action* ActionManager::add(Node* target, std::unique_ptr<Action> action) {
    if (!target || !action) return nullptr;
    Action* raw = action.get();
    entries_.push_back(Entry{target, std::move(action), FrameClock::getInstance().frames()});
    ++liveEntriesOf_[target];
    raw->startWithTarget(target);
    return raw;
}

void ActionManager::kill(size_t i) {
    Entry& e = entries_[i];
    if (e.dead) return;
    e.dead = true;
    hasDead_ = true;
    auto live = liveEntriesOf_.find(e.target);
    if (--live->second == 0) liveEntriesOf_.erase(live);
    e.action->stop();
}

void ActionManager::compact() {
    if (!hasDead_ || stepping_) return;
    hasDead_ = false;
    // Move the dead ones out first: destroying an action may run arbitrary destructors.
    std::vector<std::unique_ptr<Action>> graveyard;
    auto keep = std::stable_partition(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead; });
    for (auto it = keep; it != entries_.end(); ++it) graveyard.push_back(std::move(it->action));
    entries_.erase(keep, entries_.end());
}

void ActionManager::remove(const Node* target, Action* action) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].dead && entries_[i].target == target && entries_[i].action.get() == action) {
            kill(i);
            break;
        }
    }
    compact();
}

void ActionManager::removeAllFor(const Node* target) {
    if (!target || !liveEntriesOf_.contains(target)) return;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].dead || entries_[i].target != target) continue;
        kill(i);
        // Read again after each kill: stopping an action may start or stop others of the node.
        if (!liveEntriesOf_.contains(target)) break;
    }
    compact();
}

void ActionManager::removeByTag(const Node* target, int tag) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].dead && entries_[i].target == target && entries_[i].action->getTag() == tag) {
            kill(i);
            break;
        }
    }
    compact();
}

Action* ActionManager::getByTag(const Node* target, int tag) const {
    for (const Entry& e : entries_) {
        if (!e.dead && e.target == target && e.action->getTag() == tag) return e.action.get();
    }
    return nullptr;
}

int ActionManager::countRunning(const Node* target) const {
    if (!target || !liveEntriesOf_.contains(target)) return 0;
    int n = 0;
    for (const Entry& e : entries_) {
        if (!e.dead && e.target == target && !e.action->isDone()) ++n;
    }
    return n;
}

void ActionManager::update(float dt) {
    if (stepping_) return;
    stepping_ = true;
    // Whatever was started in this frame (by input, an action or a timer) counts from the next
    // one, so a one-second delay started by a tap ends sixty frames after the tap's frame.
    const uint64_t frame = FrameClock::getInstance().frames();
    const auto isRunning = nodeQueries().isRunning;
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        // Index access throughout: callbacks may append entries and move the vector.
        if (entries_[i].dead || !isRunning(entries_[i].target) || entries_[i].startFrame == frame) continue;
        Action* action = entries_[i].action.get();
        action->step(dt);
        if (!entries_[i].dead && action->isDone()) kill(i);
    }
    stepping_ = false;
    compact();
}

void ActionManager::clear() {
    liveEntriesOf_.clear();
    std::vector<Entry> old;
    old.swap(entries_);
    hasDead_ = false;
    stepping_ = false;
}

}  // namespace engine
