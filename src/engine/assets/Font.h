// Text through the font backend (SDL_ttf, in sdl/Font.cpp): fonts of a pixel size, opened once
// and kept for the life of the process.
#pragma once
#include <string>

#include "engine/assets/Image.h"

namespace engine {

class Font {
public:
    // The font at `fullPath` in `pixelSize`; null, with `error` set, when it cannot be opened.
    static const Font* open(const std::string& fullPath, int pixelSize, std::string& error);
    // Width in pixels of `text` (UTF-8) on one line.
    int textWidth(const std::string& text) const;
    // Distance from one line's top to the next one's.
    int lineSkip() const;
    // `text` on one line in white, straight alpha; empty when there is nothing to draw.
    Image drawLine(const std::string& text) const;

private:
    explicit Font(void* handle) : handle_(handle) {}
    friend struct FontCache;
    void* handle_;
};

}  // namespace engine
