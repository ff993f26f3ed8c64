// Texture2D's backend handle: uploaded on first use to the active renderer, dropped with it.
#include <SDL2/SDL.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <unordered_set>

#include "engine/Log.h"
#include "engine/Texture.h"
#include "engine/render/BackendUtil.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
// Textures currently holding a handle of the active renderer.
std::unordered_set<Texture2D*>& uploaded() {
    static std::unordered_set<Texture2D*> set;
    return set;
}
}  // namespace

SDL_Surface* toPremultipliedRGBA(SDL_Surface* surface, bool* opaque) {
    if (!surface) return nullptr;
    SDL_Surface* rgba = surface;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        if (!rgba) return nullptr;
    }
    bool allOpaque = true;
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        auto* p = static_cast<uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch);
        for (int x = 0; x < rgba->w; ++x, p += 4) {
            const unsigned a = p[3];
            if (a == 255) continue;
            allOpaque = false;
            for (int c = 0; c < 3; ++c) p[c] = uint8_t((p[c] * a + 127) / 255);
        }
    }
    SDL_UnlockSurface(rgba);
    if (opaque) *opaque = allOpaque;
    return rgba;
}

namespace {

// Sends the pixels to the driver a strip of rows at a time. The driver's copy fills in as the
// strips arrive; with `dropAsSent` the strips already sent are handed back to the system at
// once (the pixels are freed right after, nothing reads them again), so a big picture does not
// hold two full copies at the moment of its upload, at the peak of a scene switch.
void uploadInStrips(SDL_Texture* texture, SDL_Surface* src, bool dropAsSent) {
    constexpr int kStripBytes = 512 * 1024;
    const int rows = std::max(1, kStripBytes / std::max(1, src->pitch));
    auto* pixels = static_cast<uint8_t*>(src->pixels);
    const long page = sysconf(_SC_PAGESIZE);
    for (int y = 0; y < src->h; y += rows) {
        const int n = std::min(rows, src->h - y);
        const SDL_Rect strip{0, y, src->w, n};
        SDL_UpdateTexture(texture, &strip, pixels + size_t(y) * size_t(src->pitch), src->pitch);
        if (!dropAsSent || page <= 0) continue;
        // Whole pages inside the strip only: the allocator's own words lie outside the pixels.
        const auto begin = uintptr_t(pixels + size_t(y) * size_t(src->pitch));
        const auto end = uintptr_t(pixels + size_t(y + n) * size_t(src->pitch));
        const uintptr_t first = (begin + uintptr_t(page) - 1) / uintptr_t(page) * uintptr_t(page);
        const uintptr_t last = end / uintptr_t(page) * uintptr_t(page);
        if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
    }
}

}  // namespace

Texture2D::~Texture2D() {
    releaseBackendTexture();
    if (surface_) SDL_FreeSurface(surface_);
}

SDL_Texture* Texture2D::backendTexture() {
    drawnAt_ = TextureCache::getInstance().calls();
    if (texture_) return texture_;
    Renderer* r = Renderer::active();
    if (!r || !takePixels()) return nullptr;
    SDL_Surface* src = surface_;
    SDL_Surface* converted = nullptr;
    if (src->format->format != SDL_PIXELFORMAT_RGBA32) {
        converted = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
        if (!converted) {
            log("texture: cannot convert %s: %s", path_.c_str(), SDL_GetError());
            return nullptr;
        }
        src = converted;
    }
    texture_ = SDL_CreateTexture(r->sdl(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, src->w, src->h);
    if (texture_) {
        uploadInStrips(texture_, src, !path_.empty() && !converted);
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
        ownsTexture_ = true;
        uploaded().insert(this);
    } else {
        log("texture: cannot upload %s: %s", path_.c_str(), SDL_GetError());
    }
    if (converted) SDL_FreeSurface(converted);
    if (texture_ && !path_.empty()) {
        // The driver holds its own copy; a second renderer decodes the file again.
        SDL_FreeSurface(surface_);
        surface_ = nullptr;
    }
    return texture_;
}

std::shared_ptr<Texture2D> Texture2D::wrap(SDL_Texture* texture, int width, int height, bool owned) {
    std::shared_ptr<Texture2D> t(new Texture2D());
    t->texture_ = texture;
    t->width_ = t->storedW_ = width;
    t->height_ = t->storedH_ = height;
    t->ownsTexture_ = owned;
    t->renderTarget_ = true;  // made cleared to transparent: nothing drawn in it yet
    t->solidTiles_ = std::make_unique<SolidTiles>(width, height);
    if (texture) uploaded().insert(t.get());
    return t;
}

std::shared_ptr<Texture2D> Texture2D::createWithSurface(SDL_Surface* surface, bool premultiplied) {
    if (!surface) return nullptr;
    bool opaque = false;  // not looked at when the caller premultiplied
    SDL_Surface* s = premultiplied ? surface : toPremultipliedRGBA(surface, &opaque);
    if (!s) return nullptr;
    std::shared_ptr<Texture2D> t(new Texture2D());
    t->opaque_ = opaque;
    t->surface_ = s;
    t->width_ = t->storedW_ = s->w;
    t->height_ = t->storedH_ = s->h;
    return t;
}

void Texture2D::releaseBackendTexture() {
    if (!texture_) return;
    uploaded().erase(this);
    if (ownsTexture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
}

void Texture2D::releaseAllBackendTextures() {
    for (Texture2D* t : uploaded()) {
        if (t->ownsTexture_) SDL_DestroyTexture(t->texture_);
        t->texture_ = nullptr;
        if (t->solidTiles_) t->solidTiles_->clear(false);
    }
    uploaded().clear();
}

}  // namespace engine
