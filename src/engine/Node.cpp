// Nodes: transform, tree with (z, arrival) ordering, running state, actions and timers.
#include "engine/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/ActionManager.h"
#include "engine/Events.h"
#include "engine/NodeQueries.h"
#include "engine/Scheduler.h"

namespace engine {

namespace {
// Arrival numbers are global, so a child that changes z goes in front of every child at that z.
unsigned nextArrival() {
    static unsigned counter = 0;
    return ++counter;
}

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// Nodes detached in this frame, destroyed at its release point. Never destroyed itself, like
// the director: at exit its nodes would be torn down after the managers they talk to.
std::vector<std::unique_ptr<Node>>& released() {
    static auto* nodes = new std::vector<std::unique_ptr<Node>>();
    return *nodes;
}

bool nodeIsRunning(const Node* node) {
    return node->isRunning();
}

void numberInDrawOrder(const Node* node, DrawOrder& order, int& next) {
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) numberInDrawOrder(children[i], order, next);
    order[node] = next++;
    for (; i < children.size(); ++i) numberInDrawOrder(children[i], order, next);
}

void numberTreeInDrawOrder(const Node* root, DrawOrder& order) {
    int next = 0;
    numberInDrawOrder(root, order, next);
}
}  // namespace

std::unique_ptr<Node> Node::create() {
    return std::make_unique<Node>();
}

Node::Node() {
    // The timers, actions and listeners of any node are asked about through this table.
    static const bool queriesFilled = (setNodeQueries({&nodeIsRunning, &numberTreeInDrawOrder}), true);
    (void)queriesFilled;
}

Node::~Node() {
    // Children are destroyed after this body (members), each clearing its own registrations.
    ActionManager::getInstance().removeAllFor(this);
    Scheduler::getInstance().unscheduleAllFor(this);
    EventDispatcher::getInstance().removeListenersFor(this);
}

// --- transform ---

void Node::setPosition(Vec2 p) {
    position_ = p;
}
void Node::setAnchorPoint(Vec2 a) {
    anchor_ = a;
}
void Node::setContentSize(Size s) {
    if (s == contentSize_) return;
    contentSize_ = s;
    onContentSizeChanged();
}
void Node::setScaleX(float s) {
    scaleX_ = s;
}
void Node::setScaleY(float s) {
    scaleY_ = s;
}
void Node::setRotation(float degrees) {
    rotation3D_.z = degrees;
}
void Node::setRotation3D(Vec3 degrees) {
    rotation3D_ = degrees;
}
void Node::setSkewX(float degrees) {
    skewX_ = degrees;
}
void Node::setSkewY(float degrees) {
    skewY_ = degrees;
}
void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchorForPosition_ = ignore;
}

Affine Node::getNodeToParentTransform() const {
    // Rotation: the x/y part of Rz · Ry · Rx (orthographic projection drops z). Clockwise
    // z rotation in a y-up space: x' = x cos + y sin, y' = -x sin + y cos.
    const float rx = rotation3D_.x * kDegToRad, ry = rotation3D_.y * kDegToRad, rz = rotation3D_.z * kDegToRad;
    const float cx = std::cos(rx), sx = std::sin(rx), cy = std::cos(ry), sy = std::sin(ry);
    const float cz = std::cos(rz), sz = std::sin(rz);
    // Ry · Rx restricted to x/y: columns (cy, 0) and (sy·sx, cx).
    const Affine tilt{cy, 0, sy * sx, cx, 0, 0};
    const Affine spin{cz, -sz, sz, cz, 0, 0};
    const Affine skew{1, std::tan(skewY_ * kDegToRad), std::tan(skewX_ * kDegToRad), 1, 0, 0};
    const Affine scale{scaleX_, 0, 0, scaleY_, 0, 0};
    Affine m = spin * tilt * skew * scale;

    const Vec2 ap = getAnchorPointInPoints();
    const Vec2 origin = ignoreAnchorForPosition_ ? position_ + ap : position_;
    // translate(origin) · m · translate(-ap)
    const Vec2 shifted = Affine{m.a, m.b, m.c, m.d, 0, 0}.apply(-ap);
    m.tx = origin.x + shifted.x;
    m.ty = origin.y + shifted.y;
    return m;
}

Affine Node::getNodeToWorldTransform() const {
    Affine t = getNodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}
Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// --- tree ---

void Node::addChildNode(std::unique_ptr<Node> child, int z, int tag) {
    if (!child || child.get() == this) return;
    Node* raw = child.get();
    raw->parent_ = this;
    raw->z_ = z;
    raw->arrival_ = nextArrival();
    if (tag != -1) raw->tag_ = tag;
    children_.push_back(std::move(child));
    orderDirty_ = true;
    if (running_ && !raw->running_) raw->onEnter();
}

std::weak_ptr<const void> Node::getLifetime() const {
    if (!lifetime_) lifetime_ = std::make_shared<const char>('\0');
    return lifetime_;
}

void Node::cleanupRecursive() {
    ActionManager::getInstance().removeAllFor(this);
    Scheduler::getInstance().unscheduleAllFor(this);
    EventDispatcher::getInstance().removeListenersFor(this);
    for (auto& c : children_) c->cleanupRecursive();
}

void Node::detachChild(size_t index) {
    std::unique_ptr<Node> child = std::move(children_[index]);
    children_.erase(children_.begin() + std::ptrdiff_t(index));
    // ordered_ is rebuilt lazily, so a caller iterating getChildren() keeps valid pointers.
    orderDirty_ = true;
    if (child->running_) child->onExit();
    child->cleanupRecursive();
    child->parent_ = nullptr;
    releaseLater(std::move(child));
}

void Node::removeChild(Node* child) {
    for (size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) {
            detachChild(i);
            return;
        }
    }
}

void Node::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

void Node::removeAllChildren() {
    while (!children_.empty()) detachChild(children_.size() - 1);
}

void Node::sortChildrenIfNeeded() const {
    if (!orderDirty_ && ordered_.size() == children_.size()) return;
    ordered_.clear();
    ordered_.reserve(children_.size());
    for (const auto& c : children_) ordered_.push_back(c.get());
    std::sort(ordered_.begin(), ordered_.end(),
              [](const Node* l, const Node* r) { return l->z_ != r->z_ ? l->z_ < r->z_ : l->arrival_ < r->arrival_; });
    orderDirty_ = false;
}

const std::vector<Node*>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return ordered_;
}

Node* Node::getChildByTag(int tag) const {
    for (const auto& c : children_)
        if (c->tag_ == tag) return c.get();
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (const auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

void Node::setLocalZOrder(int z) {
    if (z == z_) return;
    z_ = z;
    arrival_ = nextArrival();
    if (parent_) parent_->orderDirty_ = true;
}

Scene* Node::getScene() const {
    const Node* root = this;
    while (root->parent_) root = root->parent_;
    return const_cast<Node*>(root)->asScene();
}

void Node::setRunningRecursive(bool running) {
    if (running)
        onEnter();
    else
        onExit();
}

void Node::onEnter() {
    running_ = true;
    // Index loop: an onEnter may add children (which then enter through addChild).
    for (size_t i = 0; i < children_.size(); ++i) {
        Node* c = children_[i].get();
        if (!c->running_) c->onEnter();
    }
}

void Node::onExit() {
    running_ = false;
    for (size_t i = 0; i < children_.size(); ++i) {
        Node* c = children_[i].get();
        if (c->running_) c->onExit();
    }
}

// --- actions ---

Action* Node::runAction(std::unique_ptr<Action> action) {
    return ActionManager::getInstance().add(this, std::move(action));
}
void Node::stopAllActions() {
    ActionManager::getInstance().removeAllFor(this);
}
void Node::stopAction(Action* action) {
    ActionManager::getInstance().remove(this, action);
}
void Node::stopActionByTag(int tag) {
    ActionManager::getInstance().removeByTag(this, tag);
}
Action* Node::getActionByTag(int tag) const {
    return ActionManager::getInstance().getByTag(this, tag);
}
int Node::getNumberOfRunningActions() const {
    return ActionManager::getInstance().countRunning(this);
}

// --- timers ---

void Node::schedule(const std::string& key, TimerCallback cb, float interval, unsigned repeat, float delay) {
    Scheduler::getInstance().schedule(this, key, std::move(cb), interval, repeat, delay);
}
void Node::scheduleOnce(const std::string& key, TimerCallback cb, float delay) {
    Scheduler::getInstance().schedule(this, key, std::move(cb), 0, 0, delay);
}
void Node::unschedule(const std::string& key) {
    Scheduler::getInstance().unschedule(this, key);
}
void Node::unscheduleAll() {
    Scheduler::getInstance().unscheduleAllFor(this);
}
bool Node::isScheduled(const std::string& key) const {
    return Scheduler::getInstance().isScheduled(this, key);
}

// --- drawing ---

void Node::visit(Renderer& renderer, const Affine& parentToWorld) {
    if (!visible_) return;
    const Affine world = parentToWorld * getNodeToParentTransform();
    sortChildrenIfNeeded();
    // By index, with no copy per frame: should drawing ever change this node's children, the
    // list is re-read rather than left dangling (removed nodes live until the end of the frame).
    size_t i = 0;
    for (; i < ordered_.size() && ordered_[i]->z_ < 0; ++i) ordered_[i]->visit(renderer, world);
    draw(renderer, world);
    for (; i < ordered_.size(); ++i) ordered_[i]->visit(renderer, world);
}

void Node::draw(Renderer&, const Affine&) {}

// --- deferred destruction ---

void Node::releaseLater(std::unique_ptr<Node> node) {
    if (node) released().push_back(std::move(node));
}

void Node::releaseDetached() {
    // Destroying nodes can release more (a node's destructor dropping owned nodes).
    while (!released().empty()) {
        std::vector<std::unique_ptr<Node>> batch;
        batch.swap(released());
        batch.clear();
    }
}

}  // namespace engine
