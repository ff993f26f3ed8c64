// SDL surfaces into the engine's pictures, for the SDL backends of the assets.
#pragma once
#include <SDL2/SDL.h>

#include "engine/assets/Image.h"

namespace engine {

// The surface's pixels as RGBA8 (converted from whatever format it has); frees the surface.
// Empty when it is null or cannot be converted.
Image takeSurface(SDL_Surface* surface);

}  // namespace engine
