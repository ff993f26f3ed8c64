// Timers keyed by (node, routine name), fired once per frame after the actions.
// Internal to the engine: nodes go through Node's API.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Node;

// A timer's routine; it is given the frame's dt.
using TimerCallback = std::function<void(float)>;

// Timers are keyed by their node's address alone: the scheduler sits below Node.
class Scheduler {
public:
    // A repeat count with no end: the timer fires until it is unscheduled.
    static constexpr unsigned REPEAT_FOREVER = 0xffffffffu;

    static Scheduler& getInstance();

    // A pending key is left alone (it keeps its due time and callback).
    void schedule(const Node* target, const std::string& key, TimerCallback cb, float interval, unsigned repeat,
                  float delay);
    void unschedule(const Node* target, const std::string& key);
    void unscheduleAllFor(const Node* target);
    bool isScheduled(const Node* target, const std::string& key) const;

    void update(float dt);
    void clear();
    size_t size() const { return timers_.size(); }

private:
    struct Timer {
        const Node* target;
        std::string key;
        TimerCallback callback;
        double interval, delay;
        unsigned repeat;
        double elapsed = 0;
        unsigned fired = 0;
        uint64_t startFrame = 0;  // the director's frame in which it was scheduled
        bool dead = false;
    };
    void kill(Timer& t);
    void compact();

    // unique_ptr keeps a timer in place while its callback runs and schedules others.
    std::vector<std::unique_ptr<Timer>> timers_;
    // Live timers of each node that has any: lets a node's cleanup skip the scan.
    std::unordered_map<const Node*, unsigned> liveTimersOf_;
    bool ticking_ = false;
    bool hasDead_ = false;
};

}  // namespace engine
