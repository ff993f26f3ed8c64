// Runs every node's actions once per frame. Internal to the engine: nodes go through Node's API.
#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Node;

// What the manager steps: the base of every action. It is declared here, not with the actions
// in engine/Action.h, because the actions include Node and the manager must stay below Node.
class Action {
public:
    virtual ~Action() = default;
    virtual void startWithTarget(Node* target) { target_ = target; }
    virtual void stop() { target_ = nullptr; }
    virtual bool isDone() const = 0;
    virtual void step(float dt) = 0;
    // t in 0..1 for finite actions
    virtual void update(float) {}
    Node* getTarget() const { return target_; }
    void setTag(int t) { tag_ = t; }
    int getTag() const { return tag_; }

protected:
    Node* target_ = nullptr;
    int tag_ = -1;
};

// Actions are kept by their node's address alone: the manager sits below Node.
class ActionManager {
public:
    static ActionManager& getInstance();

    // Starts `action` on `target` at once; it is stepped from the next action phase on,
    // whenever the target runs.
    Action* add(Node* target, std::unique_ptr<Action> action);
    void remove(const Node* target, Action* action);
    void removeAllFor(const Node* target);
    void removeByTag(const Node* target, int tag);
    Action* getByTag(const Node* target, int tag) const;
    int countRunning(const Node* target) const;

    void update(float dt);
    void clear();
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        const Node* target;
        std::unique_ptr<Action> action;
        uint64_t startFrame;  // the director's frame in which it was started
        bool dead = false;
    };
    void kill(size_t index);
    void compact();

    std::vector<Entry> entries_;
    // Live entries of each node that has any: lets a node's cleanup skip the scan.
    std::unordered_map<const Node*, unsigned> liveEntriesOf_;
    // While actions are being stepped, removed entries are only marked: their code (a callback
    // that stopped them) may still be on the stack.
    bool stepping_ = false;
    bool hasDead_ = false;
};

}  // namespace engine
