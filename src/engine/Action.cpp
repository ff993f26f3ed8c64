// Actions: instant and interval actions, composition, repetition and eases.
#include "engine/Action.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"
#include "engine/Sprite.h"

namespace engine {

namespace {
// Sixty 1/60 s steps make one second despite float rounding.
constexpr double kTimeTolerance = 1e-4;
constexpr float kPi = 3.14159265358979323846f;

// `t` may lie outside 0 to 1 under an ease that overshoots: from 1 to 2 at 1.1 gives 2.1.
float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

uint8_t toByte(float v) {
    // Rounded, then clamped, since an overshooting ease can push a channel past its range; 280
    // becomes 255, where a bare cast would wrap to 24.
    return uint8_t(std::clamp(std::lround(v), 0L, 255L));
}
}  // namespace

// --- base classes ---

ActionInterval::ActionInterval(float duration) {
    // A negative duration counts as zero, and such an action completes in its first step.
    duration_ = std::max(0.0f, duration);
}

// Clears the progress, so one object can be run again. Overrides call this before they read the
// target's starting values.
void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    stepped_ = false;
}

// Without `stepped_` an action of zero length would be done before its first step and its final
// value would never be applied.
bool ActionInterval::isDone() const {
    return stepped_ && elapsed_ >= double(duration_) - kTimeTolerance;
}

// Turns elapsed time into progress: 0.5 s of a 2 s action gives 0.25. Once isDone() holds, the
// progress is exactly 1, so the final value is reached despite the tolerance.
void ActionInterval::step(float dt) {
    stepped_ = true;
    elapsed_ += dt;
    float t = 1;
    if (!isDone()) t = duration_ > 0 ? float(std::min(1.0, elapsed_ / duration_)) : 1.0f;
    update(t);
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

// The whole effect happens in the first step, whatever time has passed.
void ActionInstant::step(float) {
    update(1);
    done_ = true;
}

namespace {

// --- instant actions ---

class PlaceAction : public ActionInstant {
public:
    explicit PlaceAction(Vec2 p) : p_(p) {}
    void update(float) override {
        if (target_) target_->setPosition(p_);
    }
    ActionPtr clone() const override { return std::make_unique<PlaceAction>(p_); }

private:
    Vec2 p_;
};

class VisibilityAction : public ActionInstant {
public:
    explicit VisibilityAction(bool show) : show_(show) {}
    void update(float) override {
        if (target_) target_->setVisible(show_);
    }
    ActionPtr clone() const override { return std::make_unique<VisibilityAction>(show_); }
    // Showing and hiding undo each other, so this works without knowing the node's state.
    ActionPtr reverse() const override { return std::make_unique<VisibilityAction>(!show_); }

private:
    bool show_;
};

class CallFuncAction : public ActionInstant {
public:
    explicit CallFuncAction(std::function<void()> fn) : fn_(std::move(fn)) {}
    void startWithTarget(Node* target) override {
        ActionInstant::startWithTarget(target);
        // Lets the function run again when the same action is started again.
        called_ = false;
    }
    void update(float) override {
        // Once per start, however often an enclosing action updates it.
        if (called_ || !fn_) return;
        // Set before the call, so an update arriving from inside the function does not run it a
        // second time.
        called_ = true;
        fn_();
    }
    ActionPtr clone() const override { return std::make_unique<CallFuncAction>(fn_); }

private:
    std::function<void()> fn_;
    bool called_ = false;
};

// --- interval actions ---

class DelayAction : public ActionInterval {
public:
    // Has no update of its own; only its length matters, to the actions around it.
    explicit DelayAction(float d) : ActionInterval(d) {}
    ActionPtr clone() const override { return std::make_unique<DelayAction>(duration_); }
    // A wait is its own reverse, which keeps a sequence containing one reversible.
    ActionPtr reverse() const override { return clone(); }
};

class MoveAction : public ActionInterval {
public:
    MoveAction(float d, Vec2 v, bool relative) : ActionInterval(d), v_(v), relative_(relative) {}
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        start_ = target->getPosition();
        // A move to a point becomes an offset when it starts: from x = 10 to 30 gives 20, so half
        // way the node is at 20. The position is written as start plus offset, which overwrites
        // any other change of position made during the move.
        delta_ = relative_ ? v_ : v_ - start_;
    }
    void update(float t) override {
        if (target_) target_->setPosition(start_ + delta_ * t);
    }
    ActionPtr clone() const override { return std::make_unique<MoveAction>(duration_, v_, relative_); }
    // The way back from a fixed point depends on where the move began, which is unknown before it
    // runs, so only relative moves have a reverse.
    ActionPtr reverse() const override {
        return relative_ ? std::make_unique<MoveAction>(duration_, -v_, true) : nullptr;
    }

private:
    Vec2 v_, start_, delta_;
    bool relative_;
};

class ScaleAction : public ActionInterval {
public:
    ScaleAction(float d, float sx, float sy, bool relative)
        : ActionInterval(d), sx_(sx), sy_(sy), relative_(relative) {}
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        startX_ = target->getScaleX();
        startY_ = target->getScaleY();
        // Relative scaling multiplies: a factor of 2 on a scale of 1.5 ends at 3, while an
        // absolute scale of 2 ends at 2.
        endX_ = relative_ ? startX_ * sx_ : sx_;
        endY_ = relative_ ? startY_ * sy_ : sy_;
    }
    void update(float t) override {
        if (!target_) return;
        target_->setScaleX(lerp(startX_, endX_, t));
        target_->setScaleY(lerp(startY_, endY_, t));
    }
    ActionPtr clone() const override { return std::make_unique<ScaleAction>(duration_, sx_, sy_, relative_); }
    ActionPtr reverse() const override {
        // A zero factor has no inverse to scale back by.
        if (!relative_ || sx_ == 0 || sy_ == 0) return nullptr;
        return std::make_unique<ScaleAction>(duration_, 1 / sx_, 1 / sy_, true);
    }

private:
    float sx_, sy_, startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1;
    bool relative_;
};

class RotateAction : public ActionInterval {
public:
    // `only2D`: touches the z rotation alone, leaving x and y as they are.
    RotateAction(float d, Vec3 v, bool relative, bool only2D)
        : ActionInterval(d), v_(v), relative_(relative), only2D_(only2D) {}
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        start_ = target->getRotation3D();
        if (relative_) {
            delta_ = v_;
            if (only2D_) delta_.x = delta_.y = 0;
            return;
        }
        // Rotating to an angle takes the short way round.
        auto shortest = [](float& from, float to) {
            // `from` is a reference to the start angle, so 725 becomes 5 there too and the turn
            // begins from the reduced angle. From 350 to 10 the plain difference is -340, which
            // becomes 20.
            from = std::fmod(from, 360.0f);
            float d = to - from;
            if (d > 180) d -= 360;
            if (d < -180) d += 360;
            return d;
        };
        // For a 2D turn the x and y offsets stay 0, so update() writes those two angles back as
        // they were at the start.
        delta_ = Vec3{0, 0, shortest(start_.z, v_.z)};
        if (!only2D_) {
            delta_.x = shortest(start_.x, v_.x);
            delta_.y = shortest(start_.y, v_.y);
        }
    }
    void update(float t) override {
        if (!target_) return;
        target_->setRotation3D(Vec3{start_.x + delta_.x * t, start_.y + delta_.y * t, start_.z + delta_.z * t});
    }
    ActionPtr clone() const override { return std::make_unique<RotateAction>(duration_, v_, relative_, only2D_); }
    ActionPtr reverse() const override {
        if (!relative_) return nullptr;
        return std::make_unique<RotateAction>(duration_, Vec3{-v_.x, -v_.y, -v_.z}, true, only2D_);
    }

private:
    Vec3 v_, start_, delta_;
    bool relative_, only2D_;
};

class FadeAction : public ActionInterval {
public:
    FadeAction(float d, uint8_t to) : ActionInterval(d), to_(to) {}
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        // The fade begins at the node's present opacity, whatever that is.
        from_ = target->getOpacity();
    }
    void update(float t) override {
        // From 1 upward the exact target is set, so an overshooting ease shows nothing beyond it.
        if (target_) target_->setOpacity(t >= 1 ? to_ : toByte(lerp(from_, to_, t)));
    }
    ActionPtr clone() const override { return std::make_unique<FadeAction>(duration_, to_); }

private:
    uint8_t to_, from_ = 255;
};

class TintAction : public ActionInterval {
public:
    TintAction(float d, Color3B to) : ActionInterval(d), to_(to) {}
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        from_ = target->getColor();
    }
    void update(float t) override {
        if (!target_) return;
        // Each channel moves on its own and is clamped on its own, as an eased `t` can leave the
        // range.
        target_->setColor(
            Color3B{toByte(lerp(from_.r, to_.r, t)), toByte(lerp(from_.g, to_.g, t)), toByte(lerp(from_.b, to_.b, t))});
    }
    ActionPtr clone() const override { return std::make_unique<TintAction>(duration_, to_); }

private:
    Color3B to_, from_;
};

class JumpAction : public ActionInterval {
public:
    // At least one hop, even when the caller asks for zero or fewer.
    JumpAction(float d, Vec2 v, float height, int jumps, bool relative)
        : ActionInterval(d), v_(v), height_(height), jumps_(std::max(1, jumps)), relative_(relative) {}
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        start_ = target->getPosition();
        delta_ = relative_ ? v_ : v_ - start_;
    }
    void update(float t) override {
        if (!target_) return;
        // Each hop is a parabola of the given height; the last one lands on the target.
        const float hop = std::fmod(t * float(jumps_), 1.0f);
        // 4 * hop * (1 - hop) is 0 at both ends of a hop and 1 in its middle. With height 50 and 2
        // jumps, t = 0.25 gives hop 0.5 and a lift of 50, and t = 0.5 gives hop 0 and no lift.
        // From 1 on the lift is held at 0, so an ease past the end adds no extra hop.
        const float lift = t >= 1 ? 0 : height_ * 4 * hop * (1 - hop);
        target_->setPosition(start_ + Vec2(delta_.x * t, delta_.y * t + lift));
    }
    ActionPtr clone() const override { return std::make_unique<JumpAction>(duration_, v_, height_, jumps_, relative_); }
    // Only the offset is negated: the way back has the same number of hops, still upward.
    ActionPtr reverse() const override {
        return relative_ ? std::make_unique<JumpAction>(duration_, -v_, height_, jumps_, true) : nullptr;
    }

private:
    Vec2 v_, start_, delta_;
    float height_;
    int jumps_;
    bool relative_;
};

class SkewAction : public ActionInterval {
public:
    SkewAction(float d, float x, float y, bool relative) : ActionInterval(d), x_(x), y_(y), relative_(relative) {}
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        startX_ = target->getSkewX();
        startY_ = target->getSkewY();
        // As with a move, an absolute skew becomes an offset from the angles found at the start.
        dx_ = relative_ ? x_ : x_ - startX_;
        dy_ = relative_ ? y_ : y_ - startY_;
    }
    void update(float t) override {
        if (!target_) return;
        target_->setSkewX(startX_ + dx_ * t);
        target_->setSkewY(startY_ + dy_ * t);
    }
    ActionPtr clone() const override { return std::make_unique<SkewAction>(duration_, x_, y_, relative_); }
    ActionPtr reverse() const override {
        return relative_ ? std::make_unique<SkewAction>(duration_, -x_, -y_, true) : nullptr;
    }

private:
    float x_, y_, startX_ = 0, startY_ = 0, dx_ = 0, dy_ = 0;
    bool relative_;
};

class AnimateAction : public ActionInterval {
public:
    // The base class is initialised first, so the number of files is read before the list is moved
    // away.
    AnimateAction(std::vector<std::string> files, float delay)
        : ActionInterval(delay * float(files.size())), files_(std::move(files)), delay_(delay) {}
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        // Forgetting the last frame makes show(0) set the first picture at once, also on a second
        // run.
        shown_ = -1;
        show(0);
    }
    void update(float t) override {
        if (files_.empty()) return;
        // A small bias keeps float rounding from showing a frame one step late.
        const int n = int(files_.size());
        // With 4 files, t = 0.5 gives index 2; t = 1 would give 4 and is clamped to 3, the last
        // frame.
        show(std::clamp(int(t * float(n) + 1e-3f), 0, n - 1));
    }
    ActionPtr clone() const override { return std::make_unique<AnimateAction>(files_, delay_); }

private:
    void show(int index) {
        // The same frame lasts over many updates, and its texture is set just once. This also
        // covers an empty list, where index 0 is already too large.
        if (index == shown_ || index >= int(files_.size())) return;
        shown_ = index;
        // On a target that is not a Sprite the frames pass without effect.
        if (auto* sprite = dynamic_cast<Sprite*>(target_)) sprite->setTexture(files_[size_t(index)]);
    }
    std::vector<std::string> files_;
    float delay_;
    int shown_ = -1;
};

// --- composition ---

class SequenceAction : public ActionInterval {
public:
    explicit SequenceAction(std::vector<ActionPtr> actions) : ActionInterval(0), actions_(std::move(actions)) {
        // Null entries are dropped here, so the loops below can use every action without a test.
        std::erase(actions_, nullptr);
        double total = 0;
        for (const auto& a : actions_) {
            // Each action's start is the sum of the lengths before it: 0.5, 0 and 1 seconds give
            // starts 0, 0.5 and 0.5, and a duration of 1.5.
            starts_.push_back(total);
            total += a->getDuration();
        }
        duration_ = float(total);
    }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        index_ = 0;
        currentStarted_ = false;
    }
    void stop() override {
        // Earlier actions were stopped as they finished and later ones have not started, so just
        // the current one is left to stop.
        if (currentStarted_ && index_ < actions_.size()) actions_[index_]->stop();
        currentStarted_ = false;
        ActionInterval::stop();
    }
    void update(float t) override {
        // Time left over by a finished action flows into the next within the same update.
        const double now = t >= 1 ? double(duration_) : std::max(0.0, double(t) * duration_);
        while (target_ && index_ < actions_.size()) {
            FiniteTimeAction* a = actions_[index_].get();
            if (!currentStarted_) {
                // Started only when its turn comes, so a move reads the position that the actions
                // before it left behind.
                a->startWithTarget(target_);
                currentStarted_ = true;
            }
            const double end = starts_[index_] + a->getDuration();
            // With two actions of 0.5 s and t = 0.6, the first ends at 0.5 and is completed, and
            // the next round of the loop gives the second (0.6 - 0.5) / 0.5 = 0.2. At t = 1 every
            // remaining action is started, completed and stopped in order, so none is skipped by a
            // long frame.
            if (t >= 1 || now >= end - kTimeTolerance) {
                a->update(1);
                if (!target_) return;  // the callback stopped this sequence
                a->stop();
                currentStarted_ = false;
                ++index_;
                continue;
            }
            a->update(float((now - starts_[index_]) / a->getDuration()));
            break;
        }
    }
    // The copy takes the actions but not the progress; it begins from its first action.
    ActionPtr clone() const override {
        std::vector<ActionPtr> copies;
        for (const auto& a : actions_) copies.push_back(a->clone());
        return std::make_unique<SequenceAction>(std::move(copies));
    }
    ActionPtr reverse() const override {
        std::vector<ActionPtr> reversed;
        for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
            ActionPtr r = (*it)->reverse();
            // One action without a reverse makes the whole sequence irreversible.
            if (!r) return nullptr;
            reversed.push_back(std::move(r));
        }
        return std::make_unique<SequenceAction>(std::move(reversed));
    }

private:
    std::vector<ActionPtr> actions_;
    std::vector<double> starts_;
    size_t index_ = 0;
    bool currentStarted_ = false;
};

class SpawnAction : public ActionInterval {
public:
    explicit SpawnAction(std::vector<ActionPtr> actions) : ActionInterval(0), actions_(std::move(actions)) {
        std::erase(actions_, nullptr);
        // All actions begin together, so the longest one sets the duration.
        for (const auto& a : actions_) duration_ = std::max(duration_, a->getDuration());
    }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        // Sized here and empty before the first start, which is why stop() checks both lengths.
        finished_.assign(actions_.size(), false);
        for (auto& a : actions_) a->startWithTarget(target);
    }
    void stop() override {
        for (size_t i = 0; i < actions_.size() && i < finished_.size(); ++i) {
            if (!finished_[i]) actions_[i]->stop();
            finished_[i] = true;
        }
        ActionInterval::stop();
    }
    void update(float t) override {
        const double now = t >= 1 ? double(duration_) : std::max(0.0, double(t) * duration_);
        for (size_t i = 0; i < actions_.size() && target_; ++i) {
            if (finished_[i]) continue;
            FiniteTimeAction* a = actions_[i].get();
            // With lengths 0.5 and 1 and t = 0.75, the first action is completed and the second
            // gets 0.75. A finished action gets no further updates while the longer ones go on.
            if (t >= 1 || now >= double(a->getDuration()) - kTimeTolerance) {
                // Marked before the update, because a callback in it may stop this spawn; stop()
                // then passes over this action.
                finished_[i] = true;
                a->update(1);
                if (!target_) return;
                a->stop();
            } else {
                a->update(float(now / a->getDuration()));
            }
        }
    }
    ActionPtr clone() const override {
        std::vector<ActionPtr> copies;
        for (const auto& a : actions_) copies.push_back(a->clone());
        return std::make_unique<SpawnAction>(std::move(copies));
    }

private:
    std::vector<ActionPtr> actions_;
    std::vector<bool> finished_;
};

class RepeatAction : public ActionInterval {
public:
    // The length is read for the base class before `inner` is moved into its member. Without an
    // inner action the duration is 0 and update() does nothing.
    RepeatAction(ActionPtr inner, unsigned times)
        : ActionInterval(inner ? inner->getDuration() * float(times) : 0), inner_(std::move(inner)), times_(times) {}
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        done_ = 0;
        current_.reset();
    }
    void stop() override {
        // Stopped, not destroyed: a callback inside the current copy may be what stopped us.
        if (current_) current_->stop();
        ActionInterval::stop();
    }
    void update(float t) override {
        if (!inner_) return;
        const double d = inner_->getDuration();
        const double now = t >= 1 ? double(duration_) : std::max(0.0, double(t) * duration_);
        while (target_ && done_ < times_) {
            if (!current_) {
                // Each round runs on a fresh copy, so `inner_` is never started itself and stays a
                // clean pattern for the next round.
                current_ = inner_->clone();
                current_->startWithTarget(target_);
            }
            const double end = d * (done_ + 1);
            // Three rounds of 0.5 s at t = 0.5 put `now` at 0.75: round one is completed and round
            // two gets (0.75 - 0.5) / 0.5 = 0.5. An inner action of zero length runs all its
            // rounds in one update, and the division below is not reached.
            if (t >= 1 || now >= end - kTimeTolerance) {
                current_->update(1);
                // Leaves without resetting `current_`, whose callback may have stopped this
                // action.
                if (!target_) return;
                current_->stop();
                current_.reset();
                ++done_;
                continue;
            }
            current_->update(float((now - d * done_) / d));
            break;
        }
    }
    ActionPtr clone() const override {
        return std::make_unique<RepeatAction>(inner_ ? inner_->clone() : nullptr, times_);
    }
    ActionPtr reverse() const override {
        ActionPtr r = inner_ ? inner_->reverse() : nullptr;
        return r ? std::make_unique<RepeatAction>(std::move(r), times_) : nullptr;
    }

private:
    ActionPtr inner_;
    ActionPtr current_;
    unsigned times_;
    unsigned done_ = 0;
};

// Has no duration, so it is a plain Action; its factory does not return an ActionPtr, the type
// that sequences and the other wrappers take.
class RepeatForeverAction : public Action {
public:
    explicit RepeatForeverAction(ActionPtr inner) : inner_(std::move(inner)) {}
    void startWithTarget(Node* target) override {
        Action::startWithTarget(target);
        elapsed_ = 0;
        current_ = inner_ ? inner_->clone() : nullptr;
        if (current_) current_->startWithTarget(target);
    }
    void stop() override {
        if (current_) current_->stop();
        Action::stop();
    }
    bool isDone() const override { return false; }
    // Completes every round that has ended, then shows the progress of the one under way. The time
    // is counted here and not by the copy, which receives updates but no steps.
    void step(float dt) override {
        if (!current_) return;
        const double d = inner_->getDuration();
        elapsed_ += dt;
        // Bounded: a huge frame must not spin through thousands of rounds.
        for (int round = 0; round < 64 && (d <= kTimeTolerance || elapsed_ >= d - kTimeTolerance); ++round) {
            current_->update(1);
            if (!target_) return;
            current_->stop();
            // The remainder is carried over to keep the rhythm: with rounds of 0.5 s and 0.7 s
            // elapsed, the next round begins 0.2 s in.
            elapsed_ = d <= kTimeTolerance ? 0 : std::max(0.0, elapsed_ - d);
            current_ = inner_->clone();
            current_->startWithTarget(target_);
            if (d <= kTimeTolerance) return;  // an instant inner action runs once per frame
        }
        // After 64 rounds more than a full round may still be left; it is shown as complete, and
        // the surplus stays in `elapsed_` for the next frames.
        current_->update(float(std::min(1.0, elapsed_ / d)));
    }

private:
    ActionPtr inner_;
    ActionPtr current_;
    double elapsed_ = 0;
};

// Bends the progress and leaves the length alone: this action keeps the time, and the inner one
// only receives the curve's value, which may lie below 0 or above 1.
class EaseAction : public ActionInterval {
public:
    using Curve = float (*)(float);
    EaseAction(ActionPtr inner, Curve curve)
        : ActionInterval(inner ? inner->getDuration() : 0), inner_(std::move(inner)), curve_(curve) {}
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        if (inner_) inner_->startWithTarget(target);
    }
    void stop() override {
        if (inner_) inner_->stop();
        ActionInterval::stop();
    }
    void update(float t) override {
        if (inner_) inner_->update(curve_(t));
    }
    ActionPtr clone() const override {
        return std::make_unique<EaseAction>(inner_ ? inner_->clone() : nullptr, curve_);
    }

private:
    ActionPtr inner_;
    Curve curve_;
};

ActionPtr makeEase(ActionPtr inner, EaseAction::Curve curve) {
    return std::make_unique<EaseAction>(std::move(inner), curve);
}

}  // namespace

// --- factories ---

ActionPtr Place::create(Vec2 p) {
    return std::make_unique<PlaceAction>(p);
}
ActionPtr Show::create() {
    return std::make_unique<VisibilityAction>(true);
}
ActionPtr Hide::create() {
    return std::make_unique<VisibilityAction>(false);
}
ActionPtr CallFunc::create(std::function<void()> fn) {
    return std::make_unique<CallFuncAction>(std::move(fn));
}
ActionPtr DelayTime::create(float d) {
    return std::make_unique<DelayAction>(d);
}
ActionPtr MoveTo::create(float d, Vec2 p) {
    return std::make_unique<MoveAction>(d, p, false);
}
ActionPtr MoveBy::create(float d, Vec2 delta) {
    return std::make_unique<MoveAction>(d, delta, true);
}
ActionPtr ScaleTo::create(float d, float s) {
    return std::make_unique<ScaleAction>(d, s, s, false);
}
ActionPtr ScaleTo::create(float d, float sx, float sy) {
    return std::make_unique<ScaleAction>(d, sx, sy, false);
}
ActionPtr ScaleBy::create(float d, float sx, float sy) {
    return std::make_unique<ScaleAction>(d, sx, sy, true);
}
// A single angle turns about z alone; the Vec3 form below turns all three axes.
ActionPtr RotateTo::create(float d, float degrees) {
    return std::make_unique<RotateAction>(d, Vec3{0, 0, degrees}, false, true);
}
ActionPtr RotateTo::create(float d, Vec3 degrees3D) {
    return std::make_unique<RotateAction>(d, degrees3D, false, false);
}
ActionPtr RotateBy::create(float d, float degrees) {
    return std::make_unique<RotateAction>(d, Vec3{0, 0, degrees}, true, true);
}
ActionPtr RotateBy::create(float d, Vec3 degrees3D) {
    return std::make_unique<RotateAction>(d, degrees3D, true, false);
}
ActionPtr FadeTo::create(float d, uint8_t opacity) {
    return std::make_unique<FadeAction>(d, opacity);
}
// Fades up from the present opacity, not from 0, so a node that is already opaque shows no change.
ActionPtr FadeIn::create(float d) {
    return std::make_unique<FadeAction>(d, 255);
}
ActionPtr FadeOut::create(float d) {
    return std::make_unique<FadeAction>(d, 0);
}
ActionPtr TintTo::create(float d, Color3B c) {
    return std::make_unique<TintAction>(d, c);
}
ActionPtr JumpBy::create(float d, Vec2 delta, float height, int jumps) {
    return std::make_unique<JumpAction>(d, delta, height, jumps, true);
}
ActionPtr JumpTo::create(float d, Vec2 p, float height, int jumps) {
    return std::make_unique<JumpAction>(d, p, height, jumps, false);
}
ActionPtr SkewBy::create(float d, float dx, float dy) {
    return std::make_unique<SkewAction>(d, dx, dy, true);
}
ActionPtr SkewTo::create(float d, float sx, float sy) {
    return std::make_unique<SkewAction>(d, sx, sy, false);
}
ActionPtr Animate::createWithFiles(const std::vector<std::string>& files, float delay) {
    return std::make_unique<AnimateAction>(files, delay);
}
ActionPtr Sequence::create(std::vector<ActionPtr> actions) {
    return std::make_unique<SequenceAction>(std::move(actions));
}
ActionPtr Spawn::create(std::vector<ActionPtr> actions) {
    return std::make_unique<SpawnAction>(std::move(actions));
}
// With `times` 0 the inner action never runs and the duration is 0.
ActionPtr Repeat::create(ActionPtr inner, unsigned times) {
    return std::make_unique<RepeatAction>(std::move(inner), times);
}
std::unique_ptr<Action> RepeatForever::create(ActionPtr inner) {
    return std::make_unique<RepeatForeverAction>(std::move(inner));
}

// --- eases ---

namespace ease {
namespace {
constexpr float kOvershoot = 1.70158f;
}

// The end points are returned as they are, since the rounded cosine would miss them slightly. The
// start is slow: t = 0.5 gives about 0.29.
float sineIn(float t) {
    return t == 0 ? 0 : t == 1 ? 1 : 1 - std::cos(t * kPi / 2);
}
// The mirror image, with a slow end: t = 0.5 gives about 0.71.
float sineOut(float t) {
    return t == 0 ? 0 : t == 1 ? 1 : std::sin(t * kPi / 2);
}
float sineInOut(float t) {
    return t == 0 ? 0 : t == 1 ? 1 : -0.5f * (std::cos(kPi * t) - 1);
}
// Pulls back before going forward: t = 0.5 gives about -0.09, so a move first goes the wrong way.
float backIn(float t) {
    if (t == 0 || t == 1) return t;
    return t * t * ((kOvershoot + 1) * t - kOvershoot);
}
// Runs past the goal and returns: t = 0.5 gives about 1.09.
float backOut(float t) {
    if (t == 0 || t == 1) return t;
    t -= 1;
    return t * t * ((kOvershoot + 1) * t + kOvershoot) + 1;
}
float backInOut(float t) {
    if (t == 0 || t == 1) return t;
    const float s = kOvershoot * 1.525f;
    // Each half of the time gets its own curve, and the two meet at 0.5. The first dips below 0
    // and the second rises above 1.
    t *= 2;
    if (t < 1) return t * t * ((s + 1) * t - s) / 2;
    t -= 2;
    return t * t * ((s + 1) * t + s) / 2 + 1;
}
// Four parabolas that meet at 1, each later one shallower, with low points at 0.75, 0.9375 and
// 0.984375. At t = 0.5 the second applies and gives about 0.766. The value does not pass 1, so the
// target bounces without overshooting.
float bounceOut(float t) {
    if (t == 0 || t == 1) return t;
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
float exponentialOut(float t) {
    // Half the way is done at t = 0.1. At t = 1 the formula would stop at 1 - 1/1024, so that end
    // is returned as 1.
    return t == 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
}
}  // namespace ease

ActionPtr EaseSineIn::create(ActionPtr inner) {
    return makeEase(std::move(inner), ease::sineIn);
}
ActionPtr EaseSineOut::create(ActionPtr inner) {
    return makeEase(std::move(inner), ease::sineOut);
}
ActionPtr EaseSineInOut::create(ActionPtr inner) {
    return makeEase(std::move(inner), ease::sineInOut);
}
ActionPtr EaseBackIn::create(ActionPtr inner) {
    return makeEase(std::move(inner), ease::backIn);
}
ActionPtr EaseBackOut::create(ActionPtr inner) {
    return makeEase(std::move(inner), ease::backOut);
}
ActionPtr EaseBackInOut::create(ActionPtr inner) {
    return makeEase(std::move(inner), ease::backInOut);
}
ActionPtr EaseBounceOut::create(ActionPtr inner) {
    return makeEase(std::move(inner), ease::bounceOut);
}
ActionPtr EaseExponentialOut::create(ActionPtr inner) {
    return makeEase(std::move(inner), ease::exponentialOut);
}

}  // namespace engine
