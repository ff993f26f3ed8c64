// Timers keyed by (node, routine name), fired once per frame after the actions.
// Internal to the engine: nodes go through Node's API.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"

namespace engine {

class Scheduler {
public:
    static Scheduler& getInstance();

    // A pending key is left alone (it keeps its due time and callback).
    void schedule(Node* target, const std::string& key, Node::TimerCallback cb, float interval, unsigned repeat,
                  float delay);
    void unschedule(Node* target, const std::string& key);
    void unscheduleAllFor(Node* target);
    bool isScheduled(const Node* target, const std::string& key) const;

    void update(float dt);
    void clear();
    size_t size() const { return timers_.size(); }

private:
    struct Timer {
        Node* target;
        std::string key;
        Node::TimerCallback callback;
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
    bool ticking_ = false;
    bool hasDead_ = false;
};

}  // namespace engine
