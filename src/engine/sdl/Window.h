// The desktop host: a resizable window showing the frame fitted whole, with the screen's
// background going on in the margins (render/Backdrop.h), mouse/touch as the one touch,
// Escape/Backspace/back as the back key, F11 for fullscreen.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/Application.h"
#include "engine/Math.h"
#include "engine/render/Renderer.h"

union SDL_Event;
struct SDL_Window;

namespace engine {

// Runs the app until the window closes or the director ends; returns the exit status (0).
// It calls a WindowHost's frame every 1/60 s.
int runDesktop(Application& app, const WindowOptions& options);

// Turns the window's mouse, finger and key events into the director's one touch (view points
// in window pixels) and the back key. A touch whose release can no longer arrive (the window
// was minimised or lost focus while it was down) is cancelled, so the next press is not taken
// for a second finger.
class DesktopInput {
public:
    // `windowSize` in pixels: finger positions come normalised to it.
    void handle(const SDL_Event& event, Size windowSize);
    bool touchDown() const { return mouseDown_ || fingerDown_; }
    // Whether the left button is held right now, asked of the system (SDL's own record of the
    // button goes stale when its release happened while the window was away).
    std::function<bool()> leftButtonHeld;

private:
    void begin(Vec2 p, bool mouse, int64_t finger);
    void cancel();

    bool mouseDown_ = false, fingerDown_ = false;
    // A mouse touch was cancelled because the window went away with the button down.
    bool releaseLost_ = false;
    // SDL still thinks the button is down, so it swallows the next press and reports only
    // its release: that release stands for a whole tap.
    bool pressSwallowed_ = false;
    int64_t finger_ = 0;
    Vec2 last_;
};

// The app in a window, as a frame function the platform calls: the desktop's loop calls it on
// its own clock, a browser from its event loop (which a function may not keep for itself).
struct Fullscreen;

class WindowHost {
public:
    explicit WindowHost(Application& app);
    ~WindowHost();
    // Opens the window and launches the app. False when there is nothing to run: no window
    // (exit status 1) or an app that declined to launch (0).
    bool start(const WindowOptions& options);
    // Handles the window's events, then runs one frame of 1/60 s. False, without a frame, once
    // the window is closed or the director has ended.
    bool frame();
    // Puts the director back and lets go of the renderer.
    void stop();
    int exitStatus() const { return exitStatus_; }
    SDL_Window* window() const { return window_; }

private:
    Application& app_;
    SDL_Window* window_ = nullptr;
    DesktopInput input_;
    std::unique_ptr<Fullscreen> fullscreen_;  // F11's state: the window manager's, or covered by hand
    bool minimised_ = false, quit_ = false;
    int exitStatus_ = 0;
};

}  // namespace engine
