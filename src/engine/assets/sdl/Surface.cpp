/*
 * Copies an SDL surface into an engine Image, converting it to RGBA32 first when needed, and frees
 * it on each path.
 */
#include "engine/assets/sdl/Surface.h"

#include <cstring>

namespace engine {

Image takeSurface(SDL_Surface* surface) {
    if (!surface) return {};
    SDL_Surface* rgba = surface->format->format == SDL_PIXELFORMAT_RGBA32
                            ? surface
                            : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    // Freed even when the conversion failed; without one, both names are the same surface, freed
    // once at the end.
    if (rgba != surface) SDL_FreeSurface(surface);
    if (!rgba) return {};
    Image image = Image::allocate(rgba->w, rgba->h);
    if (!image.empty()) {
        SDL_LockSurface(rgba);
        // Rows go one at a time because SDL may pad them.
        for (int y = 0; y < rgba->h; ++y)
            std::memcpy(image.row(y), static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch),
                        image.pitch());
        SDL_UnlockSurface(rgba);
    }
    SDL_FreeSurface(rgba);
    return image;
}

}  // namespace engine
