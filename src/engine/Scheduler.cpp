// The scheduler: timers in order of scheduling, with removal deferred while they fire.
#include "engine/Scheduler.h"

#include <algorithm>

#include "engine/FrameClock.h"
#include "engine/NodeQueries.h"

namespace engine {

namespace {
// Same tolerance as actions, so a timer and a delay of equal length fall due in one frame.
constexpr double kTimeTolerance = 1e-4;
}  // namespace

Scheduler& Scheduler::getInstance() {
    static Scheduler instance;
    return instance;
}

void Scheduler::schedule(const Node* target, const std::string& key, TimerCallback cb, float interval, unsigned repeat,
                         float delay) {
    if (!target || !cb) return;
    if (isScheduled(target, key)) return;
    auto t = std::make_unique<Timer>();
    t->target = target;
    t->key = key;
    t->callback = std::move(cb);
    t->interval = std::max(0.0f, interval);
    t->delay = std::max(0.0f, delay);
    t->repeat = repeat;
    // Remembered so that update() can pass over the timer for the rest of this frame.
    t->startFrame = FrameClock::getInstance().frames();
    timers_.push_back(std::move(t));
    ++liveTimersOf_[target];
}

// Only marks the timer, because its callback may be the one running; compact() frees it later. A
// live timer always has a count in liveTimersOf_, so the lookup needs no check.
void Scheduler::kill(Timer& t) {
    if (t.dead) return;
    t.dead = true;
    hasDead_ = true;
    auto live = liveTimersOf_.find(t.target);
    if (--live->second == 0) liveTimersOf_.erase(live);
}

void Scheduler::compact() {
    if (!hasDead_ || ticking_) return;
    hasDead_ = false;
    // The dead timers are destroyed on return, when timers_ is whole again: destroying a callback
    // can run destructors of what it captured, and those may call the scheduler. The stable
    // partition keeps the firing order of the rest.
    std::vector<std::unique_ptr<Timer>> graveyard;
    auto keep = std::stable_partition(timers_.begin(), timers_.end(), [](const auto& t) { return !t->dead; });
    for (auto it = keep; it != timers_.end(); ++it) graveyard.push_back(std::move(*it));
    timers_.erase(keep, timers_.end());
}

void Scheduler::unschedule(const Node* target, const std::string& key) {
    for (auto& t : timers_) {
        if (!t->dead && t->target == target && t->key == key) {
            kill(*t);
            // One match is enough, since schedule() refuses a key that is already live.
            break;
        }
    }
    compact();
}

void Scheduler::unscheduleAllFor(const Node* target) {
    if (!target || !liveTimersOf_.contains(target)) return;
    for (auto& t : timers_) {
        if (!t->dead && t->target == target) kill(*t);
    }
    compact();
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
    if (!target || !liveTimersOf_.contains(target)) return false;
    for (const auto& t : timers_) {
        if (!t->dead && t->target == target && t->key == key) return true;
    }
    return false;
}

void Scheduler::update(float dt) {
    // A callback that calls update() gets nothing, so the outer pass keeps its place.
    if (ticking_) return;
    ticking_ = true;
    // Like actions, a timer scheduled in this frame starts counting on the next one.
    const uint64_t frame = FrameClock::getInstance().frames();
    const auto isRunning = nodeQueries().isRunning;
    // Callbacks may append timers; the fixed count leaves those out, and nothing is removed before
    // compact() at the end, so the indices stay valid.
    const size_t count = timers_.size();
    for (size_t i = 0; i < count; ++i) {
        Timer* t = timers_[i].get();
        // A node that is not running gathers no time, so its timers resume where they stopped
        // instead of catching up.
        if (t->dead || !isRunning(t->target) || t->startFrame == frame) continue;
        t->elapsed += dt;
        // A positive delay replaces the interval for the first firing only: delay 2 and interval
        // 0.5 fire at 2, 2.5 and 3.
        const double due = (t->fired == 0 && t->delay > 0) ? t->delay : t->interval;
        if (t->elapsed < due - kTimeTolerance) continue;
        // The surplus carries over, with at most one firing per update: interval 0.5 and steps of
        // 0.3 fire at 0.6, keeping 0.1. The clamp covers a firing slightly early within the
        // tolerance.
        t->elapsed = std::max(0.0, t->elapsed - due);
        // The count includes the first firing, so repeat 0 fires once and repeat 2 three times.
        ++t->fired;
        // Marked done before the call, so the callback can schedule the same key again.
        if (t->repeat != REPEAT_FOREVER && t->fired > t->repeat) kill(*t);
        t->callback(dt);
    }
    ticking_ = false;
    compact();
}

void Scheduler::clear() {
    liveTimersOf_.clear();
    std::vector<std::unique_ptr<Timer>> old;
    // Swapped out first, so the callbacks are destroyed after the scheduler is already empty and
    // reset.
    old.swap(timers_);
    hasDead_ = false;
    ticking_ = false;
}

}  // namespace engine
