// X11 only: the window's size as the server has it, and the aspect hint SDL 2 has no call for.
// Apart from the rest of the window code, since Xlib's macros (None, Bool, ...) clash with it.
#include "engine/sdl/X11Window.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11) && __has_include(<X11/Xutil.h>)
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

namespace engine {

bool x11WindowSize(SDL_Window* window, int& w, int& h) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    // libX11 is loaded already (SDL draws through it); looked up so that the game does not link it.
    using GetAttributes = int (*)(Display*, Window, XWindowAttributes*);
    static const auto getAttributes = reinterpret_cast<GetAttributes>(dlsym(RTLD_DEFAULT, "XGetWindowAttributes"));
    XWindowAttributes a;
    if (!getAttributes || !getAttributes(info.info.x11.display, info.info.x11.window, &a)) return false;
    w = a.width;
    h = a.height;
    return true;
}

bool x11HasWindowManager(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    // A window manager that follows the desktop conventions names its check window on the root.
    using InternAtom = Atom (*)(Display*, const char*, int);
    using GetProperty = int (*)(Display*, Window, Atom, long, long, int, Atom, Atom*, int*, unsigned long*,
                                unsigned long*, unsigned char**);
    using RootOf = Window (*)(Display*);
    using Free = int (*)(void*);
    static const auto internAtom = reinterpret_cast<InternAtom>(dlsym(RTLD_DEFAULT, "XInternAtom"));
    static const auto getProperty = reinterpret_cast<GetProperty>(dlsym(RTLD_DEFAULT, "XGetWindowProperty"));
    static const auto rootOf = reinterpret_cast<RootOf>(dlsym(RTLD_DEFAULT, "XDefaultRootWindow"));
    static const auto release = reinterpret_cast<Free>(dlsym(RTLD_DEFAULT, "XFree"));
    if (!internAtom || !getProperty || !rootOf || !release) return true;
    Display* display = info.info.x11.display;
    const Atom check = internAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == 0) return false;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    const bool read = getProperty(display, rootOf(display), check, 0, 1, False, XA_WINDOW, &type, &format, &items,
                                  &left, &data) == Success;
    if (data) release(data);
    return read && items > 0;
}

void x11AskForAspect(SDL_Window* window, int across, int down) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    using GetHints = int (*)(Display*, Window, XSizeHints*, long*);
    using SetHints = void (*)(Display*, Window, XSizeHints*);
    static const auto getHints = reinterpret_cast<GetHints>(dlsym(RTLD_DEFAULT, "XGetWMNormalHints"));
    static const auto setHints = reinterpret_cast<SetHints>(dlsym(RTLD_DEFAULT, "XSetWMNormalHints"));
    if (!getHints || !setHints) return;
    // SDL's own hints (the minimum size) are kept: only the aspect is added.
    XSizeHints hints{};
    long supplied = 0;
    if (!getHints(info.info.x11.display, info.info.x11.window, &hints, &supplied)) hints.flags = 0;
    hints.flags |= PAspect;
    hints.min_aspect.x = hints.max_aspect.x = across;
    hints.min_aspect.y = hints.max_aspect.y = down;
    setHints(info.info.x11.display, info.info.x11.window, &hints);
}

}  // namespace engine

#else

namespace engine {

bool x11WindowSize(SDL_Window*, int&, int&) {
    return false;
}

bool x11HasWindowManager(SDL_Window*) {
    return true;
}

void x11AskForAspect(SDL_Window*, int, int) {}

}  // namespace engine

#endif
