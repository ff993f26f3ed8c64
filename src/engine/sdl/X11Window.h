// What the desktop window asks of X11 directly, where it runs on X11 (nothing elsewhere).
#pragma once

struct SDL_Window;

namespace engine {

// The X server's own idea of the window's size; false when the window is not on X11. Without a
// window manager a fullscreen request changes nothing on the screen, yet SDL reports the size it
// asked for.
bool x11WindowSize(SDL_Window* window, int& width, int& height);
// Whether a window manager runs that can take the window full screen: false only on an X server
// without one (a bare server, a kiosk), where a fullscreen request changes nothing.
bool x11HasWindowManager(SDL_Window* window);
// Asks the window manager to keep the window at across:down as it is resized, where it takes the
// hint (on X11).
void x11AskForAspect(SDL_Window* window, int across, int down);

}  // namespace engine
