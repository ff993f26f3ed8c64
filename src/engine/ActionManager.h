// Runs every node's actions once per frame. Internal to the engine: nodes go through Node's API.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    static ActionManager& getInstance();

    // Starts `action` on `target` at once; it is stepped from the next action phase on,
    // whenever the target runs.
    Action* add(Node* target, std::unique_ptr<Action> action);
    void remove(Node* target, Action* action);
    void removeAllFor(Node* target);
    void removeByTag(Node* target, int tag);
    Action* getByTag(const Node* target, int tag) const;
    int countRunning(const Node* target) const;

    void update(float dt);
    void clear();
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        Node* target;
        std::unique_ptr<Action> action;
        uint64_t startFrame;  // the director's frame in which it was started
        bool dead = false;
    };
    void kill(size_t index);
    void compact();

    std::vector<Entry> entries_;
    // While actions are being stepped, removed entries are only marked: their code (a callback
    // that stopped them) may still be on the stack.
    bool stepping_ = false;
    bool hasDead_ = false;
};

}  // namespace engine
