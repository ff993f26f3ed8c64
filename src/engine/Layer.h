// Layers and scenes: full-window nodes placed by their bottom-left corner, anchored at the centre.
#pragma once
#include <memory>

#include "engine/Node.h"

namespace engine {

class Touch;
enum class KeyCode;

class Layer : public Node {
public:
    static std::unique_ptr<Layer> create();
    Layer();  // content size = design size, anchor (0.5, 0.5), ignores anchor for position
    virtual bool init() { return true; }

    // The layer's own single-touch and key handlers. They are called only once the layer
    // registers a listener for them (see EventDispatcher); by default they do nothing.
    virtual bool onTouchBegan(Touch*) { return false; }
    virtual void onTouchMoved(Touch*) {}
    virtual void onTouchEnded(Touch*) {}
    virtual void onTouchCancelled(Touch*) {}
    virtual void onKeyReleased(KeyCode) {}
};

class Scene : public Node {
public:
    static std::unique_ptr<Scene> create();
    Scene();  // content size = design size, anchor (0.5, 0.5), ignores anchor for position
    Scene* asScene() override { return this; }
};

}  // namespace engine
