// Fonts through SDL2_ttf.
#include "engine/assets/Font.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <map>
#include <memory>

#include "engine/assets/sdl/Surface.h"

namespace engine {

// Open fonts by (path, pixel size), closed at the end of the process.
struct FontCache {
    std::map<std::pair<std::string, int>, std::unique_ptr<Font>> fonts;
    // The body runs before the map is destroyed, so each handle can still be read here, and the
    // fonts are closed before TTF_Quit shuts the library down.
    ~FontCache() {
        for (auto& [key, font] : fonts) TTF_CloseFont(static_cast<TTF_Font*>(font->handle_));
        if (TTF_WasInit()) TTF_Quit();
    }
    static Font* make(TTF_Font* font) { return new Font(font); }
};

namespace {
TTF_Font* ttf(void* handle) {
    return static_cast<TTF_Font*>(handle);
}
}  // namespace

const Font* Font::open(const std::string& fullPath, int pixelSize, std::string& error) {
    static FontCache cache;
    // Checked on each call, so a failed start is tried again by the next one.
    if (!TTF_WasInit() && TTF_Init() != 0) {
        error = std::string("cannot start SDL_ttf: ") + TTF_GetError();
        return nullptr;
    }
    const auto key = std::make_pair(fullPath, pixelSize);
    auto it = cache.fonts.find(key);
    if (it != cache.fonts.end()) return it->second.get();
    TTF_Font* font = TTF_OpenFont(fullPath.c_str(), pixelSize);
    if (!font) {
        error = TTF_GetError();
        return nullptr;
    }
    // Only a font that opened is stored. Entries are never erased and the map holds pointers, so
    // the returned address stays good while other fonts are added, until the cache is destroyed.
    return (cache.fonts[key] = std::unique_ptr<Font>(FontCache::make(font))).get();
}

int Font::textWidth(const std::string& text) const {
    int w = 0, h = 0;
    if (text.empty() || TTF_SizeUTF8(ttf(handle_), text.c_str(), &w, &h) != 0) return 0;
    return w;
}

int Font::lineSkip() const {
    return TTF_FontLineSkip(ttf(handle_));
}

Image Font::drawLine(const std::string& text) const {
    if (text.empty()) return {};
    // White glyphs with their coverage in alpha. A failed render gives null, which takeSurface
    // turns into an empty image.
    SDL_Surface* glyphs = TTF_RenderUTF8_Blended(ttf(handle_), text.c_str(), SDL_Color{255, 255, 255, 255});
    return takeSurface(glyphs);
}

}  // namespace engine
