// SDL_Renderer backend: quads through SDL_RenderGeometry into a 768 × 1024 frame texture,
// stretched to the window at the end of the frame.
#include "engine/render/Renderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <cstring>

#include "engine/Log.h"
#include "engine/PngFile.h"
#include "engine/Texture.h"
#include "engine/render/BackendUtil.h"

namespace engine {

namespace {

Renderer* g_active = nullptr;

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

}  // namespace

SDL_BlendMode toSDLBlendMode(BlendFunc b) {
    // The same factors apply to alpha, as in GPU blending: (DstColor, Zero) multiplies alpha too,
    // which is what lets a transparent stamp pixel punch a hole.
    SDL_BlendFactor s = toSDL(b.src), d = toSDL(b.dst);
    return SDL_ComposeCustomBlendMode(s, d, SDL_BLENDOPERATION_ADD, s, d, SDL_BLENDOPERATION_ADD);
}

std::unique_ptr<Renderer> Renderer::createWindowed(const WindowOptions& options) {
    std::unique_ptr<Renderer> r(new Renderer());
    if (!r->init(false, options)) return nullptr;
    return r;
}

std::unique_ptr<Renderer> Renderer::createHeadless() {
    std::unique_ptr<Renderer> r(new Renderer());
    // The hidden window is never drawn to (the frame target is the picture): its surface only
    // has to exist for the GL context, so it is as small as can be.
    WindowOptions o;
    o.width = 1;
    o.height = 1;
    o.resizable = false;
    if (!r->init(true, o)) return nullptr;
    return r;
}

namespace {

// The software GL driver and the picture decoders each run threads, and glibc gives every
// thread a heap of its own by default, which keeps tens of MiB resident that the game never
// uses again. Two heaps are plenty for one main thread and short decoding bursts.
void limitHeaps() {
#ifdef __GLIBC__
    static const bool once = mallopt(M_ARENA_MAX, 2) == 1;
    (void)once;
#endif
}

}  // namespace

bool Renderer::init(bool headless, const WindowOptions& options) {
    limitHeaps();
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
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
    // The frame's texture is stretched to the window with filtering.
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
    frame_ = createTargetTexture(kFrameWidth, kFrameHeight);
    scratch_ = createTargetTexture(1, 1);
    if (!frame_ || !scratch_) return false;
    // The driver compiles the program for this draw on first use: at start-up, not in the
    // first scene switch.
    releaseDeletedTextures();
    g_active = this;
    return true;
}

Renderer::~Renderer() {
    if (g_active == this) {
        // Textures belong to the SDL renderer: drop every handle before it goes.
        Texture2D::releaseAllBackendTextures();
        g_active = nullptr;
    }
    if (frame_) SDL_DestroyTexture(frame_);
    if (base_) SDL_DestroyTexture(base_);
    if (scratch_) SDL_DestroyTexture(scratch_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

Renderer* Renderer::active() {
    return g_active;
}

SDL_Texture* Renderer::createTargetTexture(int width, int height) {
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!t) {
        log("renderer: cannot create a %d x %d target: %s", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    flush();
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, t);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    SDL_SetRenderTarget(renderer_, previous);
    return t;
}

void Renderer::bindTarget(const Target& t) {
    SDL_SetRenderTarget(renderer_, t.texture);
    SDL_RenderSetViewport(renderer_, nullptr);
}

void Renderer::beginFrame() {
    flush();
    targets_.clear();
    targets_.push_back({frame_, kFrameWidth, kFrameHeight, 0, nullptr});
    bindTarget(targets_.back());
    frameQuads_.clear();
}

void Renderer::endFrame() {
    flush();
    targets_.clear();
    targets_.push_back({frame_, kFrameWidth, kFrameHeight, 0, nullptr});
    bindTarget(targets_.back());
    const PixelBox whole{0, 0, kFrameWidth, kFrameHeight};
    if (wholeFrame_)
        drawnBoxes_ = {whole};
    else
        drawnBoxes_ = frameDamage(lastFrameQuads_, frameQuads_, changedTextures_, kFrameWidth, kFrameHeight);
    const std::vector<DrawnQuad>& quads = quadsToDraw();
    for (const PixelBox& box : drawnBoxes_) redrawBox(quads, box);
    SDL_RenderSetClipRect(renderer_, nullptr);
    wholeFrame_ = false;
    lastFrameQuads_.swap(frameQuads_);
    frameQuads_.clear();
    changedTextures_.clear();
    targets_.clear();
    if (headless_) {
        // Nothing presents, so nothing waits for the driver: it would queue frame after frame,
        // tens of MiB of them, while the virtual clock races ahead. One frame at a time.
        SDL_RenderFlush(renderer_);
        if (glFinish_) glFinish_();
        return;
    }
    if (drawnBoxes_.empty() && !windowStale_) return;  // the window already shows this frame
    windowStale_ = false;
    SDL_SetRenderTarget(renderer_, nullptr);
    // The copy covers the whole window (exact fit, both axes stretched) and the frame texture
    // blends as "none", so no clear is needed first.
    SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

namespace {
// Frames the first quads must stay as they are before they are drawn into the base: a layer
// that changes every few frames (a blink, a stepped animation) is not drawn twice a frame.
constexpr uint32_t kSettleFrames = 8;
// The base pays when the quads it holds fill at least this many frames' worth of pixels: a
// background alone costs what copying the base costs.
constexpr double kMinBaseDepth = 1.5;
// The base is drawn a band of rows a frame, so that no frame pays for drawing the whole stack
// twice; quads settling over a base in use that fill no more than a band are drawn at once.
constexpr int kBaseBands = 4;
constexpr int kBandRows = Renderer::kFrameHeight / kBaseBands;
// The base's identity among the pictures (theirs count up from 1).
constexpr uint64_t kBaseSerial = ~uint64_t(0);

double pixelsFilled(const std::vector<DrawnQuad>& quads, size_t from, size_t to) {
    double filled = 0;
    for (size_t i = from; i < to; ++i)
        filled += double(quads[i].bounds.intersect({0, 0, Renderer::kFrameWidth, Renderer::kFrameHeight}).area());
    return filled;
}
}  // namespace

const std::vector<DrawnQuad>& Renderer::quadsToDraw() {
    // How many of the frame's first quads are those of the last frame, their pictures unchanged.
    const size_t shorter = std::min(frameQuads_.size(), lastFrameQuads_.size());
    size_t same = 0;
    while (same < shorter && frameQuads_[same].sameAs(lastFrameQuads_[same]) &&
           !changedTextures_.count(frameQuads_[same].textureSerial))
        ++same;
    // Frames each quad has stayed, with all before it: never more for a quad than for the one
    // before it, so the settled ones are the first `settled`.
    unchangedFor_.resize(same);
    unchangedFor_.resize(frameQuads_.size(), 0);
    size_t settled = 0;
    for (size_t i = 0; i < same; ++i)
        if ((unchangedFor_[i] = std::min(unchangedFor_[i] + 1, kSettleFrames)) == kSettleFrames) settled = i + 1;
    baseBandDrawn_ = false;
    if (plain_) {  // nothing settles while every quad is drawn as it is
        unchangedFor_.clear();
        baseQuads_ = 0;
        baseBuild_ = {};
        return frameQuads_;
    }
    if (baseQuads_ > same) baseQuads_ = 0;  // a quad it holds has changed
    // A quad of the base being drawn has changed: what its drawn bands hold is of no use.
    if (baseBuild_.to > same) baseBuild_ = {};
    if (baseBuild_.to == 0 && settled > baseQuads_) {
        const double frame = double(kFrameWidth) * kFrameHeight;
        if (baseQuads_ > 0 && pixelsFilled(frameQuads_, baseQuads_, settled) <= frame / kBaseBands) {
            // A few more have settled over it: drawn over what it holds at once, as over the frame.
            drawIntoBase(baseQuads_, settled, {0, 0, kFrameWidth, kFrameHeight});
            baseQuads_ = settled;
        } else if (baseQuads_ > 0) {
            // Many more: drawn over it band by band, while the frame draws every quad itself.
            baseBuild_ = {baseQuads_, settled, 0};
            baseQuads_ = 0;
        } else if (settled >= 2 && pixelsFilled(frameQuads_, 0, settled) >= kMinBaseDepth * frame) {
            if (!base_) base_ = createTargetTexture(kFrameWidth, kFrameHeight);
            if (base_) baseBuild_ = {0, settled, 0};
        }
    }
    if (baseBuild_.to > 0) {
        const int band = baseBuild_.bandsDrawn;
        drawIntoBase(baseBuild_.from, baseBuild_.to, {0, band * kBandRows, kFrameWidth, (band + 1) * kBandRows});
        baseBandDrawn_ = true;
        if (++baseBuild_.bandsDrawn == kBaseBands) {
            baseQuads_ = baseBuild_.to;
            baseBuild_ = {};
        }
    }
    if (baseQuads_ == 0 || drawnBoxes_.empty()) return frameQuads_;

    // The base, copied texel for texel without blending: it holds the frame's pixels as they
    // were after its quads, black beneath, alpha and all.
    DrawnQuad base;
    base.texture = base_;
    base.textureSerial = kBaseSerial;
    base.replaces = true;
    base.texelExact = true;
    const float w = kFrameWidth, h = kFrameHeight;
    const float corners[4][4] = {{0, h, 0, 1}, {w, h, 1, 1}, {0, 0, 0, 0}, {w, 0, 1, 0}};
    for (int i = 0; i < 4; ++i)
        base.v[i] = {corners[i][0], corners[i][1], 255, 255, 255, 255, corners[i][2], corners[i][3]};
    base.computeBounds();
    baseAndRest_.clear();
    baseAndRest_.push_back(base);
    baseAndRest_.insert(baseAndRest_.end(), frameQuads_.begin() + long(baseQuads_), frameQuads_.end());
    return baseAndRest_;
}

void Renderer::drawIntoBase(size_t from, size_t to, const PixelBox& rows) {
    baseQuadsDrawn_.assign(frameQuads_.begin() + long(from), frameQuads_.begin() + long(to));
    SDL_SetRenderTarget(renderer_, base_);
    SDL_RenderSetViewport(renderer_, nullptr);
    redrawBox(baseQuadsDrawn_, rows, from == 0);
    SDL_RenderSetClipRect(renderer_, nullptr);
    bindTarget(targets_.back());
}

void Renderer::dropSettledBase() {
    flush();
    if (base_) SDL_DestroyTexture(base_);
    base_ = nullptr;
    baseQuads_ = 0;
    baseBuild_ = {};
}

void Renderer::redrawBox(const std::vector<DrawnQuad>& quads, const PixelBox& box, bool onBlack) {
    const SDL_Rect clip{box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0};
    SDL_RenderSetClipRect(renderer_, &clip);
    bool covered = !onBlack;
    std::vector<ShownQuad> shown;
    if (plain_) {
        for (size_t i = 0; i < quads.size(); ++i)
            if (quads[i].bounds.intersects(box)) shown.push_back({i, {}});
    } else {
        bool hidden = false;
        shown = quadsShownIn(quads, box, hidden);
        covered = covered || hidden;
    }
    if (!covered) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderFillRect(renderer_, &clip);
        filledPixels_ += uint64_t(box.area());
    }
    for (const ShownQuad& s : shown) {
        const DrawnQuad& quad = quads[s.index];
        if (s.part.empty()) {
            batchQuad(quad);
            filledPixels_ += uint64_t(quad.bounds.intersect(box).area());
        } else {
            batchQuad(partOfQuad(quad, s.part));
            filledPixels_ += uint64_t(s.part.area());
        }
    }
    flush();
}

void Renderer::releaseDeletedTextures() {
    flush();
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, scratch_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderDrawPoint(renderer_, 0, 0);
    SDL_RenderFlush(renderer_);
    SDL_SetRenderTarget(renderer_, previous);
}

void Renderer::pushTarget(Texture2D& target) {
    SDL_Texture* t = target.backendTexture();
    if (!t) return;
    flush();
    targets_.push_back({t, target.getPixelsWide(), target.getPixelsHigh(), target.serial(), &target});
    bindTarget(targets_.back());
}

void Renderer::popTarget() {
    flush();
    if (!targets_.empty()) targets_.pop_back();
    if (targets_.empty()) {
        // Outside a frame (a render texture drawn from a touch handler) there is nothing to go back to.
        SDL_SetRenderTarget(renderer_, nullptr);
    } else {
        bindTarget(targets_.back());
    }
}

void Renderer::noteChanged(const Target& t, const PixelBox& pixels) {
    if (t.serial == 0 || t.width <= 0 || t.height <= 0) return;
    // A texel more each way: filtering reads the neighbours of what changed.
    const TextureArea area{float(pixels.x0 - 1) / float(t.width), float(pixels.y0 - 1) / float(t.height),
                           float(pixels.x1 + 1) / float(t.width), float(pixels.y1 + 1) / float(t.height)};
    auto [it, fresh] = changedTextures_.try_emplace(t.serial, area);
    if (!fresh) it->second = it->second.unite(area);
}

void Renderer::clearTarget(Color4F c) {
    flush();
    auto to8 = [](float v) { return Uint8(v <= 0 ? 0 : v >= 1 ? 255 : int(v * 255.0f + 0.5f)); };
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, to8(c.r), to8(c.g), to8(c.b), to8(c.a));
    SDL_RenderClear(renderer_);
    if (targets_.empty()) return;
    const Target& t = targets_.back();
    noteChanged(t, {0, 0, t.width, t.height});
    if (t.rendered) {
        const bool transparent = c.r <= 0 && c.g <= 0 && c.b <= 0 && c.a <= 0;
        t.rendered->setDrawnRect(transparent ? Rect() : Rect(0, 0, float(t.width), float(t.height)));
        if (SolidTiles* solid = t.rendered->solidTiles()) solid->clear(c.a >= 1);
    }
}

namespace {
// Whether drawing a transparent (all zero, premultiplied) pixel leaves the target unchanged.
bool transparentIsNoOp(BlendFunc blend) {
    return blend.dst == BlendFactor::One || blend.dst == BlendFactor::OneMinusSrcAlpha ||
           blend.dst == BlendFactor::OneMinusSrcColor;
}

// Whether drawing the quad over opaque pixels leaves them opaque: written as it is from an
// opaque picture, or blended so that alpha only adds (premultiplied over, additive).
bool keepsOpaque(const DrawnQuad& q) {
    return q.replaces || q.blend.dst == BlendFactor::One ||
           (q.blend.src == BlendFactor::One && q.blend.dst == BlendFactor::OneMinusSrcAlpha);
}

// A quad's area in pixels (corners as drawQuad takes them).
float quadArea(const Vec2 c[4]) {
    const Vec2 ring[4] = {c[0], c[1], c[3], c[2]};
    float twice = 0;
    for (int i = 0; i < 4; ++i) twice += ring[i].x * ring[(i + 1) % 4].y - ring[(i + 1) % 4].x * ring[i].y;
    return std::fabs(twice) / 2;
}

// Whether the quad's edges run along the axes (scaled or flipped, not turned). Then a point's
// x depends only on its column and its y only on its row, so tiles cut from the quad meet
// exactly, edge on edge; turned, the cuts could leave a pixel between two tiles uncovered.
bool axisAligned(const Vec2 c[4]) {
    return c[0].y == c[1].y && c[2].y == c[3].y && c[0].x == c[2].x && c[1].x == c[3].x;
}

// Whether the quad shows `texels` one texel to a pixel with its corners on pixel corners (see
// DrawnQuad::texelExact). Within the driver's 1/256 of a pixel: corners placed by interpolation
// are whole up to rounding.
bool texelForPixel(const Vec2 c[4], const Rect& texels) {
    constexpr float kSnap = 1.0f / 256;
    auto whole = [](float v) { return std::fabs(v - std::round(v)) < kSnap; };
    if (!axisAligned(c) || !whole(texels.getMinX()) || !whole(texels.getMinY())) return false;
    for (int i = 0; i < 4; ++i)
        if (!whole(c[i].x) || !whole(c[i].y)) return false;
    return std::fabs(std::fabs(c[1].x - c[0].x) - texels.size.width) < kSnap &&
           std::fabs(std::fabs(c[2].y - c[0].y) - texels.size.height) < kSnap;
}

// Whether a quad is worth drawing tile by tile: axis-aligned, and not so small that its tiles
// would be a few pixels each.
bool worthTiling(const Vec2 corners[4]) {
    constexpr float kMinTiledQuadArea = 128 * 128;
    return axisAligned(corners) && quadArea(corners) >= kMinTiledQuadArea;
}

// A point of the quad given by its texture pixel: corners 0 bottom-left, 1 bottom-right, 2
// top-left, 3 top-right of texRect. Exact at both ends, and exact along an axis-aligned edge.
Vec2 pointOfQuad(const Rect& texRect, const Vec2 corners[4], float x, float y) {
    auto lerp = [](Vec2 p, Vec2 q, float f) { return f >= 1 ? q : p + (q - p) * f; };
    const float s = (x - texRect.getMinX()) / texRect.size.width, u = (y - texRect.getMinY()) / texRect.size.height;
    return lerp(lerp(corners[2], corners[3], s), lerp(corners[0], corners[1], s), u);
}
}  // namespace

void Renderer::drawQuad(Texture2D* texture, const Rect& texRect, const Vec2 corners[4], Color4B color,
                        BlendFunc blend) {
    if (!texture || targets_.empty()) return;
    // A quad tinted to nothing (a faded-out sprite, a particle at the end of its life) leaves
    // every pixel as it was under these blends: nothing to draw.
    if (color.r == 0 && color.g == 0 && color.b == 0 && color.a == 0 && transparentIsNoOp(blend)) return;
    // Wholly off the target (a popup parked out of sight): no pixel to draw, and the picture
    // need not be uploaded for it.
    const Target& target = targets_.back();
    const float xs[4] = {corners[0].x, corners[1].x, corners[2].x, corners[3].x};
    const float ys[4] = {corners[0].y, corners[1].y, corners[2].y, corners[3].y};
    if (*std::max_element(xs, xs + 4) <= 0 || *std::min_element(xs, xs + 4) >= float(target.width) ||
        *std::max_element(ys, ys + 4) <= 0 || *std::min_element(ys, ys + 4) >= float(target.height))
        return;
    SDL_Texture* sdlTex = texture->backendTexture();
    if (!sdlTex) return;
    // An opaque picture at full alpha blended normally gives exactly its own pixels; written
    // without blending, the driver need not read what lies beneath (and can drop it).
    style_.texture = sdlTex;
    style_.textureSerial = texture->serial();
    style_.blend = blend;
    style_.replaces = texture->isOpaque() && color.a == 255 && blend == BlendFunc{};
    if (!plain_ && !texture->getCoverage().empty() && transparentIsNoOp(blend) && worthTiling(corners)) {
        drawRuns(texture, texRect, corners, color, blend, texture->getCoverage());
        return;
    }
    if (texture->isTrimmed()) {
        drawTrimmedQuad(texture, texRect, corners, color, blend);
        return;
    }
    if (texture->isRenderTarget() && transparentIsNoOp(blend)) {
        SolidTiles* solid = texture->solidTiles();
        if (!plain_ && solid && solid->anySolid() && worthTiling(corners)) {
            const Rect d = texture->getDrawnRect();
            drawRuns(texture, texRect, corners, color, blend,
                     solid->runs(int(std::floor(d.getMinX())), int(std::floor(d.getMinY())),
                                 int(std::ceil(d.getMaxX())), int(std::ceil(d.getMaxY()))));
        } else {
            drawDrawnPart(texture, texRect, corners, color);
        }
        return;
    }
    // Texture rows run top to bottom: the top of the rect (min y) belongs to the top corners.
    pushQuad(corners, texRect, texture->getStoredRect().size, color);
}

namespace {
// The part of `texRect` inside `part` (both in picture pixels); empty when they do not meet.
Rect clampTo(const Rect& part, const Rect& texRect) {
    const float x0 = std::clamp(part.getMinX(), texRect.getMinX(), texRect.getMaxX());
    const float x1 = std::clamp(part.getMaxX(), texRect.getMinX(), texRect.getMaxX());
    const float y0 = std::clamp(part.getMinY(), texRect.getMinY(), texRect.getMaxY());
    const float y1 = std::clamp(part.getMaxY(), texRect.getMinY(), texRect.getMaxY());
    return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

// The corners of `part` of texRect (picture pixels) inside the quad's, in drawQuad's order. Cut
// edges that lie on the quad's own edges stay on them.
void cornersOfPart(const Rect& part, const Rect& texRect, const Vec2 corners[4], Vec2 out[4]) {
    auto at = [&](float x, float y) { return pointOfQuad(texRect, corners, x, y); };
    const float x0 = part.getMinX(), x1 = part.getMaxX(), y0 = part.getMinY(), y1 = part.getMaxY();
    out[0] = at(x0, y1), out[1] = at(x1, y1), out[2] = at(x0, y0), out[3] = at(x1, y0);
}
}  // namespace

void Renderer::drawPart(const Rect& part, const Rect& texRect, const Vec2 corners[4], Vec2 storedOrigin,
                        Size storedSize, Color4B color) {
    Vec2 m[4];
    cornersOfPart(part, texRect, corners, m);
    const float x0 = part.getMinX(), x1 = part.getMaxX(), y0 = part.getMinY(), y1 = part.getMaxY();
    pushQuad(m, Rect(x0 - storedOrigin.x, y0 - storedOrigin.y, x1 - x0, y1 - y0), storedSize, color);
}

// A picture with coverage, or a render texture with solid tiles, is drawn run by run: empty
// tiles not at all, solid ones (at full alpha, blended normally) without blending, first, so
// they share one batch. Runs do not overlap, so their order changes nothing.
void Renderer::drawRuns(Texture2D* texture, const Rect& texRect, const Vec2 corners[4], Color4B color, BlendFunc blend,
                        const std::vector<CoverageRun>& runs) {
    if (texRect.size.width <= 0 || texRect.size.height <= 0) return;
    const Rect stored = texture->getStoredRect();
    const Vec2 origin = stored.origin;
    const bool solidReplaces = color.a == 255 && blend == BlendFunc{};
    for (const bool solidPass : {true, false}) {
        for (const CoverageRun& run : runs) {
            if (run.opaque != solidPass) continue;
            const Rect part = clampTo(Rect(origin.x + float(run.x0), origin.y + float(run.y0), float(run.x1 - run.x0),
                                           float(run.y1 - run.y0)),
                                      texRect);
            if (part.size.width <= 0 || part.size.height <= 0) continue;
            style_.replaces = run.opaque && solidReplaces;
            drawPart(part, texRect, corners, origin, stored.size, color);
        }
    }
}

// Of a trimmed picture only the stored part is drawn: the part of texRect inside it, its corners
// placed by interpolating the quad's. The picture keeps a transparent pixel around its stored
// part (the asset build trims that way), so filtered drawing at the cut reads exactly what the
// whole picture held there. The rest of the quad is transparent; it is drawn only when that
// changes the target, as four quads between the outer corners and the stored part's, sampling
// the middle of a transparent margin texel.
void Renderer::drawTrimmedQuad(Texture2D* texture, const Rect& texRect, const Vec2 corners[4], Color4B color,
                               BlendFunc blend) {
    if (texRect.size.width <= 0 || texRect.size.height <= 0) return;
    const Rect stored = texture->getStoredRect();
    const Rect part = clampTo(stored, texRect);
    const bool borderToo = !transparentIsNoOp(blend);
    const bool middle = part.size.width > 0 && part.size.height > 0;
    if (!middle && !borderToo) return;

    // A stored texel known to be transparent: on a side that was trimmed, the margin.
    const float sw = stored.size.width, sh = stored.size.height;
    float mx = 0.5f, my = 0.5f;
    if (stored.getMinX() <= 0) {
        if (stored.getMaxX() < float(texture->getPixelsWide()))
            mx = sw - 0.5f;
        else if (stored.getMinY() <= 0)
            my = sh - 0.5f;
    }
    const Rect margin(mx, my, 0, 0);
    if (!middle) {
        pushQuad(corners, margin, stored.size, color);
        return;
    }

    drawPart(part, texRect, corners, stored.origin, stored.size, color);
    if (!borderToo) return;
    Vec2 m[4];
    cornersOfPart(part, texRect, corners, m);
    const Vec2 top[4] = {m[2], m[3], corners[2], corners[3]};
    const Vec2 right[4] = {m[1], corners[1], m[3], corners[3]};
    const Vec2 bottom[4] = {corners[0], corners[1], m[0], m[1]};
    const Vec2 left[4] = {corners[0], m[0], corners[2], m[2]};
    for (const Vec2* band : {top, right, bottom, left}) pushQuad(band, margin, stored.size, color);
}

void Renderer::drawDrawnPart(Texture2D* texture, const Rect& texRect, const Vec2 corners[4], Color4B color) {
    if (texRect.size.width <= 0 || texRect.size.height <= 0) return;
    const Rect part = clampTo(texture->getDrawnRect(), texRect);
    if (part.size.width <= 0 || part.size.height <= 0) return;  // nothing drawn there: all transparent
    drawPart(part, texRect, corners, Vec2(0, 0), texture->getContentSize(), color);
}

void Renderer::pushQuad(const Vec2 corners[4], const Rect& texels, Size textureSize, Color4B color) {
    const Target& target = targets_.back();
    const float u0 = texels.getMinX() / textureSize.width, u1 = texels.getMaxX() / textureSize.width;
    const float vTop = texels.getMinY() / textureSize.height, vBottom = texels.getMaxY() / textureSize.height;
    const float uv[4][2] = {{u0, vBottom}, {u1, vBottom}, {u0, vTop}, {u1, vTop}};
    DrawnQuad& quad = style_;
    quad.texelExact = !plain_ && texelForPixel(corners, texels);
    for (int i = 0; i < 4; ++i)
        quad.v[i] = {corners[i].x, float(target.height) - corners[i].y, color.r, color.g, color.b, color.a, uv[i][0],
                     uv[i][1]};
    quad.computeBounds();
    ++quadCount_;
    if (target.texture == frame_) {
        frameQuads_.push_back(quad);
        return;
    }
    noteChanged(target, quad.bounds);
    if (target.rendered && !keepsOpaque(quad)) {
        if (SolidTiles* solid = target.rendered->solidTiles())
            solid->spoil(quad.bounds.x0, quad.bounds.y0, quad.bounds.x1, quad.bounds.y1);
    }
    if (target.rendered) {
        // What the render texture holds beyond its transparent clear grows by this quad.
        const PixelBox inside = quad.bounds.intersect({0, 0, target.width, target.height});
        if (!inside.empty()) {
            Rect drawn = target.rendered->getDrawnRect();
            const float x0 = float(inside.x0), y0 = float(inside.y0), x1 = float(inside.x1), y1 = float(inside.y1);
            if (drawn.size.width > 0 && drawn.size.height > 0)
                drawn = Rect(std::min(x0, drawn.getMinX()), std::min(y0, drawn.getMinY()),
                             std::max(x1, drawn.getMaxX()) - std::min(x0, drawn.getMinX()),
                             std::max(y1, drawn.getMaxY()) - std::min(y0, drawn.getMinY()));
            else
                drawn = Rect(x0, y0, x1 - x0, y1 - y0);
            target.rendered->setDrawnRect(drawn);
        }
    }
    batchQuad(quad);
}

void Renderer::batchQuad(const DrawnQuad& quad) {
    auto* texture = static_cast<SDL_Texture*>(const_cast<void*>(quad.texture));
    if (texture != batchTexture_ || !(quad.blend == batchBlend_) || quad.replaces != batchReplaces_ ||
        quad.texelExact != batchTexelExact_) {
        flush();
        batchTexture_ = texture;
        batchBlend_ = quad.blend;
        batchReplaces_ = quad.replaces;
        batchTexelExact_ = quad.texelExact;
    }
    const int base = int(vertices_.size());
    for (const QuadVertex& q : quad.v) {
        SDL_Vertex v;
        v.position.x = q.x;
        v.position.y = q.y;
        v.color = SDL_Color{q.r, q.g, q.b, q.a};
        v.tex_coord.x = q.u;
        v.tex_coord.y = q.v;
        vertices_.push_back(v);
    }
    const int corners[6] = {0, 1, 2, 2, 1, 3};
    for (int i : corners) indices_.push_back(base + i);
}

void Renderer::flush() {
    if (vertices_.empty()) return;
    SDL_SetTextureBlendMode(batchTexture_, batchReplaces_ ? SDL_BLENDMODE_NONE : toSDLBlendMode(batchBlend_));
    // Sampling the nearest texel costs the software driver about half what filtering does.
    const SDL_ScaleMode sampling = batchTexelExact_ ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
    SDL_ScaleMode current = SDL_ScaleModeLinear;
    if (SDL_GetTextureScaleMode(batchTexture_, &current) != 0 || current != sampling)
        SDL_SetTextureScaleMode(batchTexture_, sampling);
    if (SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(), int(vertices_.size()), indices_.data(),
                           int(indices_.size())) != 0) {
        static bool logged = false;
        if (!logged) log("renderer: drawing failed: %s", SDL_GetError());
        logged = true;
    }
    vertices_.clear();
    indices_.clear();
    batchTexture_ = nullptr;
}

std::vector<uint8_t> Renderer::readTexturePixels(SDL_Texture* texture, int width, int height) {
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4, 0);
    if (!texture) return pixels;
    flush();
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, texture);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), width * 4) != 0)
        log("renderer: cannot read pixels: %s", SDL_GetError());
    SDL_SetRenderTarget(renderer_, previous);
    return pixels;
}

std::vector<uint8_t> Renderer::readFramePixels() {
    return readTexturePixels(frame_, kFrameWidth, kFrameHeight);
}

bool Renderer::saveFramePNG(const std::string& fullPath) {
    std::vector<uint8_t> pixels = readFramePixels();
    return writePremultipliedPNG(fullPath, pixels, kFrameWidth, kFrameHeight);
}

}  // namespace engine
