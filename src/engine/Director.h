// The director: runs scenes and the frame loop on a clock.
//
// One frame: dispatch pending input -> step actions -> fire timers -> retry a save the store
// could not make -> perform a pending scene replacement -> release detached nodes -> draw (and
// read back the captures asked for) -> answer the captures written -> run completions.
#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Events.h"
#include "engine/Math.h"
#include "engine/View.h"

namespace engine {

class Node;
class Scene;
class Renderer;
class ActionManager;
class Scheduler;
class CaptureWriter;

class Director {
public:
    static Director& getInstance();
    Director();
    ~Director();

    void setOpenGLView(std::unique_ptr<GLView> view);
    GLView* getOpenGLView() const { return view_.get(); }
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }
    Size getWinSize() const;  // the design size, 768 × 1024
    Vec2 convertToGL(Vec2 viewPoint) const;
    Vec2 convertToUI(Vec2 glPoint) const;

    void runWithScene(std::unique_ptr<Scene> scene);
    // Performed at the safe point of the frame; a second request in the same frame wins.
    void replaceScene(std::unique_ptr<Scene> scene);
    Scene* getRunningScene() const { return running_.get(); }

    // The frame loop: stopped in the background, restarted in the foreground.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // Ends the app: the host leaves its loop and the process exits with status 0.
    void end() { ended_ = true; }
    bool hasEnded() const { return ended_; }

    // Runs one frame of `dt` seconds (the host calls it; a stopped loop skips the frame
    // except for input, which is dropped).
    void mainLoop(float dt);
    // The frame clock this loop advances (see FrameClock).
    double getTotalTime() const;
    uint64_t getTotalFrames() const;

    // Input from the host, queued and dispatched at the start of the next frame.
    void queueTouchBegan(Vec2 view);
    void queueTouchMoved(Vec2 view);
    void queueTouchEnded(Vec2 view);
    void queueTouchCancelled(Vec2 view);
    void queueKeyReleased(KeyCode key);

    // Drawing: null when running without a renderer (pure logic tests).
    void setRenderer(std::unique_ptr<Renderer> renderer);
    Renderer* getRenderer() const { return renderer_.get(); }
    // Hands the renderer over to the caller; the director draws nothing until given one again.
    std::unique_ptr<Renderer> takeRenderer();
    // Uploads the pictures of `node` and its children (a label's text too) that are not
    // uploaded yet (none without a renderer): a screen made ahead of its switch then finds them
    // there in its first frame.
    void uploadPicturesOf(Node& node);
    // The same for the running scene and the one coming, and every picture preloaded: a host
    // with time before the first frame (a page loading) spends it here, not in that frame.
    void uploadPicturesBeforeFirstFrame();
    // Draws `node` once into a frame of its own beside the game's, which stays as it was (its
    // pictures are uploaded first, for the game), and waits until it is drawn. A browser
    // compiles the game's code when it is first called: a host with time before the first
    // frame has the drawing code compiled then, not in that frame.
    void drawOnceAside(Node& node);

    // Completions of work that finishes later (captures, saved render textures) run here, at
    // the end of the frame after drawing: never inside the call that asked, and unaffected by
    // a scene replacement in between. One queued while completions run waits for the next frame.
    // With an `owner`, the completion is dropped if that node has been destroyed by then, so a
    // screen that is gone is never called back; without one it always runs.
    void runAfterFrame(Node* owner, std::function<void()> fn);

    using SaveCallback = std::function<void(bool ok, const std::string& fullPath)>;
    // Screen capture of the next drawn frame into `fileName` in the writable directory. The
    // frame is read back as it is drawn; the file is written off the frame (CaptureWriter).
    // `done(ok, fullPath)` runs as a completion of `owner` once the file is there, with the
    // picture already in the texture cache; captures are answered in the order asked.
    void captureScreen(const std::string& fileName, Node* owner, SaveCallback done);

    // When a capture is answered. Repeatable (the default, for the headless host and tests):
    // right after the frame it was taken in, that frame waiting for the file, so the same script
    // always gives the same frames. WhenWritten (a window, where a person watches): after the
    // first frame that ends with the file written, so no frame waits for the encoding.
    enum class CaptureTiming { Repeatable, WhenWritten };
    void setCaptureTiming(CaptureTiming timing) { captureTiming_ = timing; }
    // Captures taken whose answer has not run yet.
    size_t capturesBeingWritten() const { return writing_.size(); }
    // The writer of the captures (tests hold it to see the frames a capture spans).
    CaptureWriter& captureWriter() { return *writer_; }

    // Where the last frame's time went, in milliseconds (benches name a slow frame's cause).
    struct FramePhases {
        double update = 0;       // input, actions, timers, the store
        double sceneSwitch = 0;  // the old scene's exit and cleanup, the new one's entry
        double release = 0;      // nodes and pictures let go, their textures freed
        double draw = 0;         // the frame drawn (its pictures' uploads included)
        double preloads = 0;     // the coming screen's pictures uploaded
        double after = 0;        // captures answered, completions run
    };
    const FramePhases& lastFramePhases() const { return phases_; }

    // Puts the director back as it was at start-up (between tests): drops the scenes (running,
    // pending and released), the view, queued input, captures (those being written are finished
    // first, unanswered) and completions, every action, timer and listener, the touch that is
    // down, and the clock and flags. The renderer stays: the host owns it and textures still in
    // caches belong to it.
    void reset();

private:
    struct PendingInput {
        enum Kind { Began, Moved, Ended, Cancelled, KeyReleased } kind;
        Vec2 view;
        KeyCode key;
    };
    // The owner is remembered by its lifetime handle from the moment of asking: the node itself
    // may be gone by the time the answer is ready.
    struct Owner {
        bool owned = false;
        std::weak_ptr<const void> lifetime;
        explicit Owner(const Node* node);
        bool gone() const { return owned && lifetime.expired(); }
    };
    struct Completion {
        Owner owner;
        std::function<void()> fn;
    };
    void drawFrame();
    // Queues the answers of the captures written by now (with `wait`, of all of them), in order.
    void answerCaptures(bool wait);
    void runCompletions();

    std::unique_ptr<GLView> view_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<Scene> running_;
    std::unique_ptr<Scene> next_;
    std::deque<PendingInput> input_;
    struct Capture {
        std::string fileName;
        Owner owner;
        SaveCallback done;
        bool handedOver = false;  // to the writer; otherwise it failed before (no renderer)
        std::string fullPath = {};
    };
    std::vector<Capture> captures_;  // for the next drawn frame
    std::deque<Capture> writing_;    // taken, in the writer's order, waiting for their answer
    std::unique_ptr<CaptureWriter> writer_;
    CaptureTiming captureTiming_ = CaptureTiming::Repeatable;
    FramePhases phases_;
    std::vector<Completion> completions_;
    bool displayStats_ = false, animating_ = true, ended_ = false;
    double interval_ = 1.0 / 60.0;
};

}  // namespace engine
