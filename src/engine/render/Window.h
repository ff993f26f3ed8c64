// The desktop host: a resizable window showing the frame stretched to it (exact fit),
// mouse/touch as the one touch, Escape/Backspace/back as the back key, F11 for fullscreen.
#pragma once
#include "engine/Application.h"
#include "engine/render/Renderer.h"

namespace engine {

// Runs the app until the window closes or the director ends; returns the exit status (0).
int runDesktop(Application& app, const WindowOptions& options);

}  // namespace engine
