// Touch and key input: one touch at a time, listeners bound to nodes; a listener may keep a
// touch from those below it.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Math.h"

namespace engine {

class Node;

// A touch; locations are kept both in view space (window pixels, origin top left) and in
// design space (GL space, origin bottom left).
class Touch {
public:
    Vec2 getLocationInView() const { return viewLocation_; }
    Vec2 getLocation() const { return location_; }  // design space
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    int getId() const { return 0; }

    // From a began handler: the listeners below this one are not asked about this touch (a
    // popup's button must not also work the level under it). Whoever was asked keeps its claim.
    void swallow() { swallowed_ = true; }
    bool isSwallowed() const { return swallowed_; }

    Vec2 viewLocation_, location_, previous_, start_;
    bool swallowed_ = false;
};

enum class KeyCode { None, Back, Escape, Backspace, Enter, Space, F11, Other };

struct TouchListener {
    std::function<bool(Touch*)> onTouchBegan;  // returning true claims the touch
    std::function<void(Touch*)> onTouchMoved;
    std::function<void(Touch*)> onTouchEnded;
    std::function<void(Touch*)> onTouchCancelled;
};

struct KeyListener {
    std::function<void(KeyCode)> onKeyPressed;
    std::function<void(KeyCode)>
        onKeyReleased;  // Escape, Backspace and the platform back button arrive as KeyCode::Back
};

class EventDispatcher {
public:
    static EventDispatcher& getInstance();

    // Listeners belong to `owner` and go when it is destroyed. A listener is asked only while
    // its owner runs (is in the running scene). Listeners are asked in reverse drawing order
    // of their owners (top-most first); within one owner, in order of registration.
    void addTouchListener(const Node* owner, TouchListener listener);
    void addKeyListener(const Node* owner, KeyListener listener);
    void removeListenersFor(const Node* owner);

    // While the modal node runs (a grown-up gate over the game), a touch that begins and every
    // key go to its listeners only: nothing beneath it reacts. Null (or its end) lifts it.
    void setModal(const Node* owner) { modal_ = owner; }
    const Node* modal() const { return modal_; }

    // The global switch: while off, every event is dropped.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // Called by the director when it dispatches the frame's input. Only one touch at a time:
    // a began while another touch is down is ignored. A began and a key go to the listeners
    // of `scene` (the running one), in its drawing order, until one swallows the touch; the
    // rest of a touch goes to those that claimed its began.
    void dispatchTouchBegan(Vec2 viewLocation, const Node* scene);
    void dispatchTouchMoved(Vec2 viewLocation);
    void dispatchTouchEnded(Vec2 viewLocation);
    void dispatchTouchCancelled(Vec2 viewLocation);
    void dispatchKeyPressed(KeyCode key, const Node* scene);
    void dispatchKeyReleased(KeyCode key, const Node* scene);

    // Forgets the touch that is down without telling anyone (its events were dropped while
    // the frame loop was stopped), so the next touch is not taken for a second finger.
    void forgetTouch();
    // Whether a touch is down (benchmarks: the first frames of each touch).
    bool isTouchDown() const { return touchDown_; }

    void reset();  // drops every listener and switches dispatch on (between tests)

    struct Entry;  // a registered listener (internal)

private:
    void finishTouch(Vec2 viewLocation, bool cancelled);
    std::vector<std::shared_ptr<Entry>> touchListeners_, keyListeners_;
    // The listeners a began or a key is offered to: those of `scene`, or the modal node's alone.
    std::vector<std::shared_ptr<Entry>> offeredTo(const std::vector<std::shared_ptr<Entry>>& listeners,
                                                  const Node* scene) const;
    const Node* modal_ = nullptr;
    bool enabled_ = true;
    bool touchDown_ = false;
    uint64_t touchSerial_ = 0;  // one per began, so a dispatch can tell its touch is over
    Touch touch_;
    std::vector<std::shared_ptr<Entry>> claimants_;
};

}  // namespace engine
