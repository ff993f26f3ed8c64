// Picture files through SDL_image: libpng and SDL's surface code keep no shared state per call.
#include "engine/assets/ImageFile.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "engine/assets/sdl/Surface.h"

namespace engine {

Image readImageFile(const std::string& fullPath, std::string& error) {
    SDL_Surface* decoded = IMG_Load(fullPath.c_str());
    if (!decoded) {
        error = "cannot load " + fullPath + ": " + IMG_GetError();
        return {};
    }
    Image image = takeSurface(decoded);
    if (image.empty()) error = "cannot convert " + fullPath + ": " + SDL_GetError();
    return image;
}

void startImageDecoding() {
    IMG_Init(IMG_INIT_PNG);
}

void endImageDecodingThread() {
    // SDL keeps an error buffer per thread; it frees it itself only for its own threads.
    SDL_TLSCleanup();
}

}  // namespace engine
