// The desktop frame loop at 1/60 s. Input arrives as SDL events and is queued on the director
// in window pixels; the director converts through the view, whose frame size follows the window.
#include "engine/sdl/Window.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>

#include "engine/Director.h"
#include "engine/Events.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/render/sdl/SdlBackend.h"
#include "engine/sdl/X11Window.h"

namespace engine {

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

void applyContextAttrs() {
    const GLContextAttrs& a = Application::getGLContextAttrs();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencil);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, a.multisamplingCount > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, a.multisamplingCount);
}

// The window's size as the screen shows it.
void realWindowSize(SDL_Window* window, int& w, int& h) {
    if (x11WindowSize(window, w, h)) return;
    SDL_GetWindowSize(window, &w, &h);
}

void updateFrameSize(SDL_Window* window) {
    int w = 0, h = 0;
    realWindowSize(window, w, h);
    if (GLView* view = Director::getInstance().getOpenGLView(); view && w > 0 && h > 0)
        view->setFrameSize(float(w), float(h));
}

void setWindowIcon(SDL_Window* window, const std::vector<std::string>& names) {
    const Files& files = Files::getInstance();
    for (const std::string& name : names) {
        const std::string path = files.fullPathForFilename(name);
        if (!files.isFileExist(path)) continue;
        if (SDL_Surface* icon = IMG_Load(path.c_str())) {
            SDL_SetWindowIcon(window, icon);
            SDL_FreeSurface(icon);
            return;
        }
        log("window: cannot read the icon %s: %s", path.c_str(), IMG_GetError());
    }
}

// Below this the picture's buttons are too small for a child's finger.
constexpr int kMinimumWidth = 288, kMinimumHeight = 384;

// The minimum size and the 3:4 aspect. Given again after the window covered the display by hand:
// SDL's resizing writes the size hints anew.
void askForSize(SDL_Window* window) {
    SDL_SetWindowMinimumSize(window, kMinimumWidth, kMinimumHeight);
    x11AskForAspect(window, 3, 4);
}

bool isBackKey(SDL_Scancode s) {
    return s == SDL_SCANCODE_ESCAPE || s == SDL_SCANCODE_BACKSPACE || s == SDL_SCANCODE_AC_BACK;
}

Size windowSize(SDL_Window* window) {
    int w = 0, h = 0;
    realWindowSize(window, w, h);
    return Size(float(w), float(h));
}

}  // namespace

// Full screen through the window manager, or, where there is none to do it, by covering the
// display with the borderless window, which the X server does at once.
struct Fullscreen {
    bool byHand = false;
    SDL_Rect windowed{};  // where the window was before it covered the display

    void coverDisplay(SDL_Window* window) {
        SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
        SDL_GetWindowSize(window, &windowed.w, &windowed.h);
        coverDisplayFrom(window);
    }
    void coverDisplayFrom(SDL_Window* window) {
        SDL_Rect display{};
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &display) != 0) return;
        SDL_SetWindowBordered(window, SDL_FALSE);
        SDL_SetWindowPosition(window, display.x, display.y);
        SDL_SetWindowSize(window, display.w, display.h);
        byHand = true;
    }
    void toggle(SDL_Window* window) {
        if (byHand) {
            SDL_SetWindowBordered(window, SDL_TRUE);
            SDL_SetWindowSize(window, windowed.w, windowed.h);
            SDL_SetWindowPosition(window, windowed.x, windowed.y);
            byHand = false;
            return;
        }
        const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        if (!full && !x11HasWindowManager(window))
            coverDisplay(window);
        else
            SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    // A window made full screen where no window manager took it there: covered by hand instead.
    // F11 gives it back the size it was asked for, centred.
    void makeSure(SDL_Window* window, int width, int height) {
        if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == 0 || x11HasWindowManager(window)) return;
        SDL_SetWindowFullscreen(window, 0);
        windowed = {int(SDL_WINDOWPOS_CENTERED), int(SDL_WINDOWPOS_CENTERED), width, height};
        coverDisplayFrom(window);
    }
};

void DesktopInput::begin(Vec2 p, bool mouse, int64_t finger) {
    mouseDown_ = mouse;
    fingerDown_ = !mouse;
    finger_ = finger;
    last_ = p;
    Director::getInstance().queueTouchBegan(p);
}

void DesktopInput::cancel() {
    if (!touchDown()) return;
    releaseLost_ = mouseDown_;
    mouseDown_ = fingerDown_ = false;
    Director::getInstance().queueTouchCancelled(last_);
}

void DesktopInput::handle(const SDL_Event& e, Size windowSize) {
    Director& director = Director::getInstance();
    switch (e.type) {
        case SDL_WINDOWEVENT:
            // The release of a touch that is down would go to whatever took the window's place.
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                cancel();
            } else if (releaseLost_ &&
                       (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)) {
                releaseLost_ = false;
                const bool held = leftButtonHeld ? leftButtonHeld()
                                                 : (SDL_GetGlobalMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) != 0;
                pressSwallowed_ = !held;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button != SDL_BUTTON_LEFT || fingerDown_) break;
            pressSwallowed_ = releaseLost_ = false;
            // A press while the last one is still down: its release was lost on the way.
            if (mouseDown_) cancel();
            begin(Vec2(float(e.button.x), float(e.button.y)), true, 0);
            break;
        case SDL_MOUSEMOTION:
            if (!mouseDown_) break;
            last_ = Vec2(float(e.motion.x), float(e.motion.y));
            director.queueTouchMoved(last_);
            break;
        case SDL_MOUSEBUTTONUP: {
            if (e.button.button != SDL_BUTTON_LEFT) break;
            const Vec2 p(float(e.button.x), float(e.button.y));
            if (!mouseDown_ && pressSwallowed_ && !fingerDown_) begin(p, true, 0);
            pressSwallowed_ = releaseLost_ = false;
            if (!mouseDown_) break;
            mouseDown_ = false;
            director.queueTouchEnded(p);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const Vec2 p(e.tfinger.x * windowSize.width, e.tfinger.y * windowSize.height);
            if (e.type == SDL_FINGERDOWN && !touchDown()) {
                begin(p, false, int64_t(e.tfinger.fingerId));
            } else if (fingerDown_ && int64_t(e.tfinger.fingerId) == finger_) {
                // A second finger is ignored: only the first one's events pass.
                if (e.type == SDL_FINGERMOTION) {
                    last_ = p;
                    director.queueTouchMoved(p);
                } else if (e.type == SDL_FINGERUP) {
                    fingerDown_ = false;
                    director.queueTouchEnded(p);
                }
            }
            break;
        }
        case SDL_KEYUP:
            if (isBackKey(e.key.keysym.scancode)) director.queueKeyReleased(KeyCode::Back);
            break;
        default:
            break;
    }
}

WindowHost::WindowHost(Application& app) : app_(app) {}
WindowHost::~WindowHost() = default;

bool WindowHost::start(const WindowOptions& options) {
    // Touches are handled as fingers; SDL must not turn them into mouse events too (or back).
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    exitStatus_ = 1;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log("window: cannot start SDL video: %s", SDL_GetError());
        return false;
    }
    app_.initGLContextAttrs();
    applyContextAttrs();
    std::unique_ptr<Renderer> renderer = Renderer::createWindowed(options);
    if (!renderer) {
        // Multisampling is the attribute most often refused; try once more without it.
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        renderer = Renderer::createWindowed(options);
    }
    if (!renderer) return false;
    window_ = SdlBackend::of(*renderer).window();
    setWindowIcon(window_, options.iconFiles);
    askForSize(window_);
    fullscreen_ = std::make_unique<Fullscreen>();
    if (options.fullscreen) fullscreen_->makeSure(window_, options.width, options.height);
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(SdlBackend::of(*renderer).sdl(), &info) == 0) log("window: renderer %s", info.name);

    Director& director = Director::getInstance();
    if (!director.getOpenGLView()) director.setOpenGLView(std::make_unique<GLView>(options.title));
    director.setRenderer(std::move(renderer));
    // A person watches these frames: none waits for a capture's file.
    director.setCaptureTiming(Director::CaptureTiming::WhenWritten);
    updateFrameSize(window_);
    Platform::setInteractive(true);
    exitStatus_ = 0;
    if (!app_.applicationDidFinishLaunching()) return false;
    updateFrameSize(window_);
    return true;
}

bool WindowHost::frame() {
    Director& director = Director::getInstance();
    SDL_Event e;
    while (!quit_ && SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            quit_ = true;
        } else if (e.type == SDL_WINDOWEVENT) {
            if (Renderer* r = director.getRenderer()) r->presentAgain();
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                updateFrameSize(window_);
            } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !minimised_) {
                minimised_ = true;
                app_.applicationDidEnterBackground();
            } else if ((e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                        e.window.event == SDL_WINDOWEVENT_MAXIMIZED) &&
                       minimised_) {
                minimised_ = false;
                app_.applicationWillEnterForeground();
            }
        } else if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_F11 && !e.key.repeat) {
            fullscreen_->toggle(window_);
            askForSize(window_);
            if (Renderer* r = director.getRenderer()) r->presentAgain();
            // The new size is the one the screen shows once the change is done (the window
            // manager may take a while, or, where there is none, not change it at all);
            // later changes come as size events.
            SDL_PumpEvents();
            updateFrameSize(window_);
        }
        input_.handle(e, windowSize(window_));
    }
    if (quit_ || director.hasEnded()) return false;
    director.mainLoop(float(kFrameSeconds));
    return true;
}

void WindowHost::stop() {
    Director& director = Director::getInstance();
    director.reset();
    director.setRenderer(nullptr);
    Platform::setInteractive(false);
    window_ = nullptr;
}

int runDesktop(Application& app, const WindowOptions& options) {
    WindowHost host(app);
    if (!host.start(options)) return host.exitStatus();
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 next = SDL_GetPerformanceCounter();
    while (host.frame()) {
        // Pace to 1/60 s; after a long stall start afresh instead of rushing to catch up.
        next += Uint64(kFrameSeconds * double(frequency));
        const Uint64 now = SDL_GetPerformanceCounter();
        if (now < next)
            SDL_Delay(Uint32((next - now) * 1000 / frequency));
        else if (now - next > frequency / 4)
            next = now;
    }
    host.stop();
    return host.exitStatus();
}

}  // namespace engine
