// Actions: timed changes of a node, stepped once per frame before timers fire.
//
// Timing rule: an interval action adds the frame's dt to its elapsed time on every step,
// starting with the first frame after it starts; it is done once elapsed >= duration
// (within 1e-4 s, so sixty 1/60 s steps make exactly one second). A zero-length interval
// action completes on its first step. Inside a sequence, time left over by a finished
// action flows into the next one within the same step.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ActionManager.h"
#include "engine/Math.h"

namespace engine {

class Node;
class Texture2D;

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    // The action that undoes this one (move by, skew by, …); null where there is none.
    virtual std::unique_ptr<FiniteTimeAction> reverse() const { return nullptr; }
    // A fresh copy in its unstarted state (Repeat and RepeatForever restart copies).
    virtual std::unique_ptr<FiniteTimeAction> clone() const = 0;

protected:
    float duration_ = 0;
};

using ActionPtr = std::unique_ptr<FiniteTimeAction>;

class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override;
    void step(float dt) override;
    float getElapsed() const { return float(elapsed_); }

protected:
    explicit ActionInterval(float duration);
    double elapsed_ = 0;  // double: long waits stay on the frame they are due
    bool stepped_ = false;
};

class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return done_; }
    void step(float) override;
    void startWithTarget(Node* target) override;

protected:
    bool done_ = false;
};

// --- instant actions ---
struct Place {
    static ActionPtr create(Vec2 p);
};
struct Show {
    static ActionPtr create();
};
struct Hide {
    static ActionPtr create();
};
struct CallFunc {
    static ActionPtr create(std::function<void()> fn);
};

// --- interval actions ---
struct DelayTime {
    static ActionPtr create(float d);
};
struct MoveTo {
    static ActionPtr create(float d, Vec2 p);
};
struct MoveBy {
    static ActionPtr create(float d, Vec2 delta);
};  // reverse: MoveBy(-delta)
struct ScaleTo {
    static ActionPtr create(float d, float s);
    static ActionPtr create(float d, float sx, float sy);
};
struct ScaleBy {
    static ActionPtr create(float d, float sx, float sy);
};
struct RotateTo {
    static ActionPtr create(float d, float degrees);
    static ActionPtr create(float d, Vec3 degrees3D);
};
struct RotateBy {
    static ActionPtr create(float d, float degrees);
    static ActionPtr create(float d, Vec3 degrees3D);
};
struct FadeTo {
    static ActionPtr create(float d, uint8_t opacity);
};
struct FadeIn {
    static ActionPtr create(float d);
};
struct FadeOut {
    static ActionPtr create(float d);
};
struct TintTo {
    static ActionPtr create(float d, Color3B c);
};
struct JumpBy {
    static ActionPtr create(float d, Vec2 delta, float height, int jumps);
};
struct JumpTo {
    static ActionPtr create(float d, Vec2 p, float height, int jumps);
};
struct SkewBy {
    static ActionPtr create(float d, float dx, float dy);
};  // reverse: SkewBy(-dx, -dy)
struct SkewTo {
    static ActionPtr create(float d, float sx, float sy);
};

// Frame animation: shows each image in turn, `delay` seconds each (duration = frames × delay).
struct Animate {
    static ActionPtr createWithFiles(const std::vector<std::string>& files, float delay);
};

// --- composition ---
struct Sequence {
    static ActionPtr create(std::vector<ActionPtr> actions);
    template <class... A>
    static ActionPtr make(A&&... a) {
        std::vector<ActionPtr> v;
        (v.push_back(std::forward<A>(a)), ...);
        return create(std::move(v));
    }
};
struct Spawn {
    static ActionPtr create(std::vector<ActionPtr> actions);
    template <class... A>
    static ActionPtr make(A&&... a) {
        std::vector<ActionPtr> v;
        (v.push_back(std::forward<A>(a)), ...);
        return create(std::move(v));
    }
};
struct Repeat {
    static ActionPtr create(ActionPtr inner, unsigned times);
};
// Never done; restarts its inner action each time it ends.
struct RepeatForever {
    static std::unique_ptr<Action> create(ActionPtr inner);
};

// --- eases (f(0) = 0, f(1) = 1 exactly) ---
struct EaseSineIn {
    static ActionPtr create(ActionPtr inner);
};
struct EaseSineOut {
    static ActionPtr create(ActionPtr inner);
};
struct EaseSineInOut {
    static ActionPtr create(ActionPtr inner);
};
struct EaseBackIn {
    static ActionPtr create(ActionPtr inner);
};
struct EaseBackOut {
    static ActionPtr create(ActionPtr inner);
};
struct EaseBackInOut {
    static ActionPtr create(ActionPtr inner);
};
struct EaseBounceOut {
    static ActionPtr create(ActionPtr inner);
};
struct EaseExponentialOut {
    static ActionPtr create(ActionPtr inner);
};

// The ease curves themselves, for tests and custom use.
namespace ease {
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
float backIn(float t);
float backOut(float t);
float backInOut(float t);
float bounceOut(float t);
float exponentialOut(float t);
}  // namespace ease

}  // namespace engine
