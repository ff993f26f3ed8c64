// SDL_Renderer: quads through SDL_RenderGeometry, targets as target textures, the window as the
// renderer's own output.
#include "engine/render/sdl/SdlBackend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

#include <cstring>
#include <vector>

#include "engine/Log.h"

namespace engine {

struct GpuTexture {
    SDL_Texture* sdl = nullptr;
    int width = 0, height = 0;
    // The state last set on it, so that a batch like the one before sets nothing.
    SDL_ScaleMode sampling = SDL_ScaleModeLinear;
    SDL_BlendMode blending = SDL_BLENDMODE_NONE;
    bool blendingSet = false;
};

namespace {

SDL_BlendFactor toSDL(BlendFactor f) {
    switch (f) {
        case BlendFactor::Zero:
            return SDL_BLENDFACTOR_ZERO;
        case BlendFactor::One:
            return SDL_BLENDFACTOR_ONE;
        case BlendFactor::SrcColor:
            return SDL_BLENDFACTOR_SRC_COLOR;
        case BlendFactor::OneMinusSrcColor:
            return SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR;
        case BlendFactor::DstColor:
            return SDL_BLENDFACTOR_DST_COLOR;
        case BlendFactor::OneMinusDstColor:
            return SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR;
        case BlendFactor::SrcAlpha:
            return SDL_BLENDFACTOR_SRC_ALPHA;
        case BlendFactor::OneMinusSrcAlpha:
            return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
        case BlendFactor::DstAlpha:
            return SDL_BLENDFACTOR_DST_ALPHA;
        case BlendFactor::OneMinusDstAlpha:
            return SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA;
    }
    return SDL_BLENDFACTOR_ONE;
}

SDL_BlendMode toSDLBlendMode(BlendFunc b) {
    // The same factors apply to alpha, as in GPU blending: (DstColor, Zero) multiplies alpha too,
    // which is what lets a transparent stamp pixel punch a hole.
    SDL_BlendFactor s = toSDL(b.src), d = toSDL(b.dst);
    return SDL_ComposeCustomBlendMode(s, d, SDL_BLENDOPERATION_ADD, s, d, SDL_BLENDOPERATION_ADD);
}

SDL_Rect toSDL(const PixelBox& b) {
    return SDL_Rect{b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
}

}  // namespace

std::unique_ptr<Renderer> Renderer::createWindowed(const WindowOptions& options) {
    return createOver(SdlBackend::create(options, false));
}

std::unique_ptr<Renderer> Renderer::createHeadless() {
    return createOver(SdlBackend::createHeadless());
}

std::shared_ptr<SdlBackend> SdlBackend::createHeadless() {
    // The hidden window is never drawn to (the frame target is the picture): its surface only
    // has to exist for the GL context, so it is as small as can be.
    WindowOptions o;
    o.width = 1;
    o.height = 1;
    o.resizable = false;
    return create(o, true);
}

std::shared_ptr<SdlBackend> SdlBackend::create(const WindowOptions& options, bool headless) {
    std::shared_ptr<SdlBackend> backend(new SdlBackend());
    if (!backend->init(options, headless)) return nullptr;
    return backend;
}

bool SdlBackend::init(const WindowOptions& options, bool headless) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
#ifndef __EMSCRIPTEN__
        // In a browser the page's canvas is the one window there is, headless or not.
        if (headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
#endif
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            log("renderer: cannot start SDL video: %s", SDL_GetError());
            return false;
        }
    }
    // Keep the GL driver loaded for the whole process: unloading and reloading it with every
    // renderer is slow, and the driver's own allocations would show up as leaks once unloaded.
    static const bool glLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
    (void)glLoaded;
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (headless) flags |= SDL_WINDOW_HIDDEN;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                               options.height, flags);
    if (!window_) {
        // No GL window possible: try a plain one for the software renderer below.
        window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                   options.height, flags & ~Uint32(SDL_WINDOW_OPENGL));
    }
    if (!window_) {
        log("renderer: cannot create a window: %s", SDL_GetError());
        return false;
    }
    // The frame's texture is scaled into the window with filtering.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    for (const char* driver : {"opengl", "opengles2"}) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver);
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        if (renderer_) break;
    }
    if (!renderer_) {
        // Custom blend functions (the scratch-off stamp) are not available in software.
        log("renderer: no OpenGL renderer (%s); falling back to software, custom blending unsupported", SDL_GetError());
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    if (!renderer_) {
        log("renderer: cannot create a renderer: %s", SDL_GetError());
        return false;
    }
    headless_ = headless;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && std::strncmp(info.name, "opengl", 6) == 0)
        glFinish_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    if (glFinish_) {
        using GetString = const unsigned char* (*)(unsigned);
        const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        const unsigned char* name = getString ? getString(GL_RENDERER) : nullptr;
        waitsAtTargetSwitch_ = name && std::strstr(reinterpret_cast<const char*>(name), "llvmpipe");
    }
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && std::strcmp(info.name, "opengl") == 0) {
        glReadPixels_ = reinterpret_cast<decltype(glReadPixels_)>(SDL_GL_GetProcAddress("glReadPixels"));
        glPixelStorei_ = reinterpret_cast<decltype(glPixelStorei_)>(SDL_GL_GetProcAddress("glPixelStorei"));
        glGetError_ = reinterpret_cast<decltype(glGetError_)>(SDL_GL_GetProcAddress("glGetError"));
    }
    scratch_ = createTexture(1, 1, true);
    if (!scratch_) return false;
    warmUp();
    return true;
}

void SdlBackend::warmUp() {
    // SDL compiles and links each of its programs at the first draw that needs it, and a
    // browser's GL then waits for the GPU process: here, once, instead of in the first frame.
    GpuTexture* picture = createTexture(2, 2, false);
    if (!picture) return;
    const uint8_t pixels[2 * 2 * 4] = {255, 255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255};
    uploadRows(picture, 0, 2, pixels, 2 * 4);
    setTarget(scratch_);
    fill(nullptr, {0, 0, 0, 0});
    const PixelBox dot{0, 0, 1, 1};
    fill(&dot, {0, 0, 0, 255});
    QuadVertex quad[4];
    for (int corner = 0; corner < 4; ++corner) {
        const float x = corner == kBottomRight || corner == kTopRight ? 1.0f : 0.0f;
        const float y = corner == kTopLeft || corner == kTopRight ? 0.0f : 1.0f;
        quad[corner] = {x, y, 255, 255, 255, 255, x, y};
    }
    // Opaque and blended, filtered and nearest, from a picture and from a target.
    const BatchStyle styles[] = {{BlendFunc::ALPHA_PREMULTIPLIED, true, true},
                                 {BlendFunc::ALPHA_PREMULTIPLIED, false, false},
                                 {BlendFunc::ADDITIVE, false, true},
                                 {{BlendFactor::DstColor, BlendFactor::Zero}, false, false}};
    for (const BatchStyle& style : styles) drawBatch(picture, style, quad, 1);
    GpuTexture* target = createTexture(1, 1, true);
    if (target) {
        setTarget(target);
        drawBatch(scratch_, styles[1], quad, 1);
    }
    setTarget(nullptr);
    finish();
    destroyTexture(target);
    destroyTexture(picture);
}

SdlBackend::~SdlBackend() {
    destroyTexture(scratch_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

GpuTexture* SdlBackend::createTexture(int width, int height, bool target) {
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                       target ? SDL_TEXTUREACCESS_TARGET : SDL_TEXTUREACCESS_STATIC, width, height);
    if (!t) {
        log("renderer: cannot create a %d x %d texture: %s", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    if (target) {
        SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
        switchTarget(t);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        switchTarget(previous);
    }
    return new GpuTexture{t, width, height};
}

SDL_Texture* SdlBackend::sdlTextureOf(GpuTexture* texture) {
    return texture ? texture->sdl : nullptr;
}

void SdlBackend::uploadRows(GpuTexture* texture, int y, int rows, const uint8_t* pixels, size_t pitch) {
    const SDL_Rect strip{0, y, texture->width, rows};
    SDL_UpdateTexture(texture->sdl, &strip, pixels, int(pitch));
}

void SdlBackend::destroyTexture(GpuTexture* texture) {
    if (!texture) return;
    SDL_DestroyTexture(texture->sdl);
    delete texture;
}

void SdlBackend::switchTarget(SDL_Texture* target) {
    if (SDL_GetRenderTarget(renderer_) == target) return;
    SDL_SetRenderTarget(renderer_, target);
    if (!waitsAtTargetSwitch_) return;
    // The switch has handed the old target's drawing to the software driver's threads. Drawing
    // on at once would make it start a second batch beside that one; it never frees a batch,
    // and a batch holds the textures it last drew from (destroyed ones too) until it is used
    // again, which the extra ones seldom are. Waiting here keeps it at one batch.
    glFinish_();
    ++targetSwitchWaits_;
}

void SdlBackend::setTarget(GpuTexture* target) {
    switchTarget(target ? target->sdl : nullptr);
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void SdlBackend::setClip(const PixelBox* box) {
    if (!box) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const SDL_Rect clip = toSDL(*box);
    SDL_RenderSetClipRect(renderer_, &clip);
}

void SdlBackend::fill(const PixelBox* box, Color4B color) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    if (!box) {
        SDL_RenderClear(renderer_);
        return;
    }
    const SDL_Rect rect = toSDL(*box);
    SDL_RenderFillRect(renderer_, &rect);
}

void SdlBackend::drawBatch(GpuTexture* texture, const BatchStyle& style, const QuadVertex* vertices, size_t quadCount) {
    const SDL_BlendMode blending = style.replaces ? SDL_BLENDMODE_NONE : toSDLBlendMode(style.blend);
    if (!texture->blendingSet || texture->blending != blending) {
        SDL_SetTextureBlendMode(texture->sdl, blending);
        texture->blending = blending;
        texture->blendingSet = true;
    }
    // Sampling the nearest texel costs the software driver about half what filtering does.
    const SDL_ScaleMode sampling = style.nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
    if (texture->sampling != sampling) {
        SDL_SetTextureScaleMode(texture->sdl, sampling);
        texture->sampling = sampling;
    }
    vertices_.resize(quadCount * 4);
    indices_.resize(quadCount * 6);
    for (size_t i = 0; i < quadCount * 4; ++i) {
        const QuadVertex& q = vertices[i];
        vertices_[i] = SDL_Vertex{{q.x, q.y}, SDL_Color{q.r, q.g, q.b, q.a}, {q.u, q.v}};
    }
    for (size_t quad = 0; quad < quadCount; ++quad)
        for (int k = 0; k < 6; ++k) indices_[quad * 6 + size_t(k)] = int(quad * 4) + kQuadTriangles[k];
    if (SDL_RenderGeometry(renderer_, texture->sdl, vertices_.data(), int(vertices_.size()), indices_.data(),
                           int(indices_.size())) != 0) {
        static bool logged = false;
        if (!logged) log("renderer: drawing failed: %s", SDL_GetError());
        logged = true;
    }
}

bool SdlBackend::readPixels(GpuTexture* target, int width, int height, uint8_t* out) {
    if (width != target->width || height != target->height) {
        log("renderer: cannot read %d x %d pixels of a %d x %d target", width, height, target->width, target->height);
        return false;
    }
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    switchTarget(target->sdl);
    bool read = false;
    if (glReadPixels_ && glPixelStorei_ && glGetError_) {
        // Straight into `out`: SDL's own read goes through a picture-sized buffer of its own,
        // a fresh mapping (and its page faults) on every capture. Setting the target has bound
        // its framebuffer, whose rows SDL keeps top to bottom.
        while (glGetError_() != 0) {
        }
        glPixelStorei_(GL_PACK_ALIGNMENT, 4);
        glPixelStorei_(GL_PACK_ROW_LENGTH, 0);
        glReadPixels_(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out);
        read = glGetError_() == 0;
        if (!read) log("renderer: cannot read pixels through GL");
    } else {
        read = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out, width * 4) == 0;
        if (!read) log("renderer: cannot read pixels: %s", SDL_GetError());
    }
    switchTarget(previous);
    return read;
}

void SdlBackend::present() {
    SDL_RenderPresent(renderer_);
}

void SdlBackend::windowSize(int& width, int& height) const {
    width = height = 0;
    // The renderer's output size would be its current target's.
    if (!headless_) SDL_GetWindowSizeInPixels(window_, &width, &height);
}

void SdlBackend::finish() {
    SDL_RenderFlush(renderer_);
    if (glFinish_) glFinish_();
}

void SdlBackend::releaseDestroyed() {
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    switchTarget(scratch_->sdl);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderDrawPoint(renderer_, 0, 0);
    SDL_RenderFlush(renderer_);
    switchTarget(previous);
}

}  // namespace engine
