// Internal helpers shared by the SDL backend files (not part of the engine's API).
#pragma once
#include <SDL2/SDL.h>

#include "engine/Node.h"

namespace engine {

SDL_BlendMode toSDLBlendMode(BlendFunc b);
// Converts `surface` to RGBA32 and premultiplies it in place of the original (which is freed).
// `opaque`, when given, tells whether every pixel has full alpha.
SDL_Surface* toPremultipliedRGBA(SDL_Surface* surface, bool* opaque = nullptr);

}  // namespace engine
