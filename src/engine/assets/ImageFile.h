// Reading picture files (PNG) through the image backend (SDL_image, in sdl/ImageFile.cpp).
#pragma once
#include <string>

#include "engine/assets/Image.h"

namespace engine {

// The file's pixels as straight-alpha RGBA, or an empty picture and `error` set. Safe on any
// thread once startImageDecoding has run on the main thread.
Image readImageFile(const std::string& fullPath, std::string& error);
// Loads what reading needs, on the main thread, before the first decoding thread starts.
void startImageDecoding();
// Frees what the backend keeps for the calling thread (a decoding thread about to end).
void endImageDecodingThread();

}  // namespace engine
