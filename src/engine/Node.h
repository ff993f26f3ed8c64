// The scene-graph node: transform, colour, opacity, children, actions, timers.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Scheduler.h"
#include "engine/render/DrawTypes.h"

namespace engine {

class Action;
class Renderer;
class Scene;

class Node {
public:
    static std::unique_ptr<Node> create();
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // --- transform ---
    void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setAnchorPoint(Vec2 a);
    Vec2 getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const { return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height}; }
    virtual void setContentSize(Size s);
    Size getContentSize() const { return contentSize_; }
    void setScale(float s) {
        setScaleX(s);
        setScaleY(s);
    }
    void setScale(float sx, float sy) {
        setScaleX(sx);
        setScaleY(sy);
    }
    void setScaleX(float s);
    void setScaleY(float s);
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    float getScale() const { return scaleX_; }
    // Degrees, clockwise. setRotation sets the z rotation; setRotation3D all three (x, y, z).
    void setRotation(float degrees);
    float getRotation() const { return rotation3D_.z; }
    void setRotation3D(Vec3 degrees);
    Vec3 getRotation3D() const { return rotation3D_; }
    void setSkewX(float degrees);
    void setSkewY(float degrees);
    float getSkewX() const { return skewX_; }
    float getSkewY() const { return skewY_; }
    // Layers and scenes are placed by their bottom-left corner but scale and rotate about their anchor.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorForPosition_; }

    Affine getNodeToParentTransform() const;
    Affine getNodeToWorldTransform() const;  // up to the root (scene) space == design space
    Affine getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    // Own content rectangle (0,0,w,h) under the node-to-parent transform; children not included.
    Rect getBoundingBox() const;

    // --- appearance ---
    virtual void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    void setColor(Color3B c) { color_ = c; }
    Color3B getColor() const { return color_; }
    void setOpacity(uint8_t o) { opacity_ = o; }  // reads back exactly
    uint8_t getOpacity() const { return opacity_; }

    // --- tree ---
    // The parent owns its children. Returns the raw pointer for convenience.
    template <class T>
    T* addChild(std::unique_ptr<T> child, int z = 0, int tag = -1) {
        T* raw = child.get();
        addChildNode(std::unique_ptr<Node>(std::move(child)), z, tag);
        return raw;
    }
    void addChildNode(std::unique_ptr<Node> child, int z, int tag);
    // Detaches the child at once (it stops drawing, receiving events, acting and ticking);
    // it is destroyed at the end of the frame, so code running on its behalf stays safe.
    void removeChild(Node* child);
    void removeFromParent();
    void removeAllChildren();
    Node* getParent() const { return parent_; }
    const std::vector<Node*>& getChildren() const;  // in drawing order
    size_t getChildrenCount() const { return children_.size(); }
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    void setLocalZOrder(int z);  // a new value gives the child a new arrival number
    int getLocalZOrder() const { return z_; }
    void setTag(int t) { tag_ = t; }
    int getTag() const { return tag_; }
    void setName(const std::string& n) { name_ = n; }
    const std::string& getName() const { return name_; }
    Scene* getScene() const;  // the scene this node is in, or null
    // This node as a scene, or null: a scene answers itself.
    virtual Scene* asScene() { return nullptr; }
    // A handle that expires when this node is destroyed, so a late callback (a finished save,
    // a screen capture) can tell that its screen is gone instead of calling into it.
    std::weak_ptr<const void> getLifetime() const;

    // Running: a node runs while it is inside the running scene. Its actions and timers
    // count only while it runs.
    bool isRunning() const { return running_; }
    virtual void onEnter();
    virtual void onExit();

    // --- actions ---
    Action* runAction(std::unique_ptr<Action> action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    int getNumberOfRunningActions() const;

    // --- timers, keyed by a routine name (one timer per key and node) ---
    using TimerCallback = engine::TimerCallback;
    // Every `interval` seconds (0: every frame), repeating `repeat` extra times after the first
    // (REPEAT_FOREVER), first call after `delay`. Scheduling a key that is pending updates nothing.
    static constexpr unsigned REPEAT_FOREVER = Scheduler::REPEAT_FOREVER;
    void schedule(const std::string& key, TimerCallback cb, float interval, unsigned repeat = REPEAT_FOREVER,
                  float delay = 0);
    // Once after `delay` seconds (0: on the next frame). A pending key stays single and keeps its due time.
    void scheduleOnce(const std::string& key, TimerCallback cb, float delay);
    void unschedule(const std::string& key);
    void unscheduleAll();
    bool isScheduled(const std::string& key) const;

    // --- drawing ---
    // Draws this node and its children in order (z-order, arrival); negative z before own content.
    virtual void visit(Renderer& renderer, const Affine& parentToWorld);
    virtual void draw(Renderer& renderer, const Affine& nodeToWorld);

    // --- deferred destruction ---
    // A detached node waits here until the frame's release point (see removeChild).
    static void releaseLater(std::unique_ptr<Node> node);
    // Destroys every node released so far; the director calls it once a frame and on reset.
    static void releaseDetached();

protected:
    virtual void onContentSizeChanged() {}

private:
    struct ChildEntry;
    void sortChildrenIfNeeded() const;
    void setRunningRecursive(bool running);
    // Stops the actions, timers and listeners of this node and its whole subtree.
    void cleanupRecursive();
    void detachChild(size_t index);

    Vec2 position_;
    Vec2 anchor_{0, 0};
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    Vec3 rotation3D_;
    float skewX_ = 0, skewY_ = 0;
    bool ignoreAnchorForPosition_ = false;
    bool visible_ = true;
    Color3B color_;
    uint8_t opacity_ = 255;
    int z_ = 0;
    unsigned arrival_ = 0;
    int tag_ = -1;
    std::string name_;
    Node* parent_ = nullptr;
    bool running_ = false;
    std::vector<std::unique_ptr<Node>> children_;
    mutable std::vector<Node*> ordered_;
    mutable bool orderDirty_ = false;
    mutable std::shared_ptr<const char> lifetime_;  // made on first request

    friend class Director;
};

}  // namespace engine
