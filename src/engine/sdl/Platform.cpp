// Message boxes and URLs through SDL; every request is journaled, and only journaled when
// the run is not interactive (headless).
#include "engine/Platform.h"

#include <SDL2/SDL.h>

#include "engine/Director.h"
#include "engine/FrameClock.h"
#include "engine/Log.h"
#include "engine/render/sdl/SdlBackend.h"

namespace engine {

namespace {
// False until WindowHost::start turns it on, and false again after its stop, so calls outside a
// running window are only journaled.
bool g_interactive = false;
}

PlatformJournal& PlatformJournal::getInstance() {
    static PlatformJournal journal;
    return journal;
}

void PlatformJournal::record(const std::string& call, std::vector<std::string> args) {
    calls_.push_back(PlatformCall{call, std::move(args), FrameClock::getInstance().seconds()});
}

void Platform::setInteractive(bool interactive) {
    g_interactive = interactive;
}

void Platform::messageBox(const std::string& text, const std::string& title) {
    // Recorded before the interactive check, so the journal holds the request whether or not a box
    // can be shown.
    PlatformJournal::getInstance().record("message_box", {text, title});
    if (!g_interactive) return;
    Renderer* r = Director::getInstance().getRenderer();
    // The call blocks until the box is closed, so the frame loop stands still meanwhile. Without a
    // renderer the box has no parent window.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(),
                                 r ? SdlBackend::of(*r).window() : nullptr) != 0)
        log("platform: cannot show a message box: %s", SDL_GetError());
}

void Platform::openURL(const std::string& url) {
    PlatformJournal::getInstance().record("open_url", {url});
    if (!g_interactive) return;
    // A failure is only logged; the caller gets no result, and the journal entry stays.
    if (SDL_OpenURL(url.c_str()) != 0) log("platform: cannot open %s: %s", url.c_str(), SDL_GetError());
}

}  // namespace engine
