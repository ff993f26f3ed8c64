// The blurred background: halved again and again with filtering (each pixel of a halving is the
// mean of four); its edge texels are then stretched over the margins, filtered along the edge.
#include "engine/render/Backdrop.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Five halvings of 768 × 1024: 24 × 32 pixels, each the mean of a 32-point square, enough to
// smooth stripes and checks at the edge into the colours of the room.
constexpr int kHalvings = 5;
constexpr int kBlurredWidth = 768 >> kHalvings, kBlurredHeight = 1024 >> kHalvings;

const BatchStyle kCopy{BlendFunc::DISABLE, true, false}, kCopyNearest{BlendFunc::DISABLE, true, true};

void setCorners(QuadVertex (&q)[4], float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                uint8_t shade) {
    // Corner order: bottom left, bottom right, top left, top right (rows run down: y1 is the bottom).
    const float xs[4] = {x0, x1, x0, x1}, ys[4] = {y1, y1, y0, y0};
    const float us[4] = {u0, u1, u0, u1}, vs[4] = {v1, v1, v0, v0};
    for (int i = 0; i < 4; ++i) q[i] = {xs[i], ys[i], shade, shade, shade, 255, us[i], vs[i]};
}

}  // namespace

Backdrop::Backdrop(RenderBackend& backend, int frameWidth, int frameHeight)
    : backend_(backend), frameWidth_(frameWidth), frameHeight_(frameHeight) {
    // Made with the renderer, not in the first frame: a browser waits for the GPU at each new
    // target.
    makeLevels();
}

Backdrop::~Backdrop() {
    destroyLevels();
}

void Backdrop::drop() {
    // The levels stay (about 1 MiB): made again in a switch's first frame, each new target
    // would wait there for the GPU (a browser checks every new framebuffer).
    blurred_ = false;
}

void Backdrop::destroyLevels() {
    for (GpuTexture* level : levels_) backend_.destroyTexture(level);
    levels_.clear();
    blurred_ = false;
}

bool Backdrop::makeLevels() {
    if (!levels_.empty()) return true;
    int w = frameWidth_, h = frameHeight_;
    for (int i = 0; i < kHalvings; ++i) {
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
        GpuTexture* level = backend_.createTexture(w, h, true);
        if (!level) {
            destroyLevels();
            return false;
        }
        levels_.push_back(level);
    }
    return true;
}

const DrawnQuad* Backdrop::backgroundOf(const std::vector<DrawnQuad>& quads, int frameWidth, int frameHeight) {
    for (const DrawnQuad& q : quads) {
        if (!q.replaces) continue;
        const PixelBox solid = q.solidPixels();
        if (solid.x0 <= 0 && solid.y0 <= 0 && solid.x1 >= frameWidth && solid.y1 >= frameHeight) return &q;
    }
    return nullptr;
}

void Backdrop::noteFrame(const DrawnQuad* background, bool frameChanged) {
    if (!background) {
        if (!frameStandsIn_ || frameChanged) blurred_ = false;
        frameStandsIn_ = true;
        return;
    }
    if (!frameStandsIn_ && blurred_ && background->sameAs(source_)) return;
    frameStandsIn_ = false;
    source_ = *background;
    // Sampled as the frame drew it, so the picture's texture is left as the next frame wants it.
    blur(background->texture, background->v, background->texelExact);
}

void Backdrop::blurFrame(GpuTexture* frame) {
    QuadVertex whole[4];
    setCorners(whole, 0, 0, float(frameWidth_), float(frameHeight_), 0, 0, 1, 1, 255);
    blur(frame, whole, false);
}

void Backdrop::blur(GpuTexture* source, const QuadVertex (&corners)[4], bool nearest) {
    blurred_ = false;
    if (!source || !makeLevels()) return;
    QuadVertex q[4];
    GpuTexture* from = source;
    float sx = 0.5f, sy = 0.5f;  // the source's pixels to the first halving's
    for (size_t i = 0; i < levels_.size(); ++i) {
        if (i == 0) {
            for (int k = 0; k < 4; ++k) {
                q[k] = corners[k];
                q[k].x *= sx;
                q[k].y *= sy;
            }
        } else {
            // Each halving covers the last one whole: its pixels are in the same place, halved.
            const float w = float(frameWidth_) * sx / float(1 << i), h = float(frameHeight_) * sy / float(1 << i);
            setCorners(q, 0, 0, w, h, 0, 0, 1, 1, 255);
        }
        backend_.setTarget(levels_[i]);
        backend_.drawBatch(from, i == 0 && nearest ? kCopyNearest : kCopy, q, 1);
        from = levels_[i];
    }
    blurred_ = true;
}

std::vector<QuadVertex> Backdrop::marginQuads(const FrameFit& fit, int width, int height) {
    std::vector<QuadVertex> quads;
    if (fit.width <= 0 || fit.height <= 0) return quads;
    quads.reserve(4 * 4);  // at most four strips
    // The blurred picture's outermost texels, stretched outward: each row (or column) of the
    // margin goes on in the colour of the frame's edge there, fading a little towards the window's.
    const float edgeU = 0.5f / float(kBlurredWidth), edgeV = 0.5f / float(kBlurredHeight);
    const float left = fit.x, right = fit.x + fit.width, top = fit.y, bottom = fit.y + fit.height;
    const auto strip = [&](float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                           bool fadesAlongX, bool innerAtStart) {
        if (x1 - x0 <= 0 || y1 - y0 <= 0) return;
        QuadVertex q[4];
        setCorners(q, x0, y0, x1, y1, u0, v0, u1, v1, kShade);
        for (QuadVertex& v : q) {
            const bool atStart = fadesAlongX ? v.x == x0 : v.y == y0;
            const uint8_t shade = atStart == innerAtStart ? kShade : kOuterShade;
            v.r = v.g = v.b = shade;
        }
        quads.insert(quads.end(), q, q + 4);
    };
    strip(0, top, left, bottom, edgeU, 0, edgeU, 1, true, false);
    strip(right, top, float(width), bottom, 1 - edgeU, 0, 1 - edgeU, 1, true, true);
    strip(left, 0, right, top, 0, edgeV, 1, edgeV, false, false);
    strip(left, bottom, right, float(height), 0, 1 - edgeV, 1, 1 - edgeV, false, true);
    return quads;
}

void Backdrop::drawWindow(GpuTexture* frame, GpuTexture* target, int width, int height) {
    const FrameFit fit = fitFrame(Size(float(frameWidth_), float(frameHeight_)), Size(float(width), float(height)));
    const std::vector<QuadVertex> margins = marginQuads(fit, width, height);
    if (!margins.empty() && frameStandsIn_ && !blurred_) blurFrame(frame);
    backend_.setTarget(target);
    if (!margins.empty() && blurred_) {
        backend_.drawBatch(levels_.back(), kCopy, margins.data(), margins.size() / 4);
    } else if (!margins.empty()) {
        const Color4B grey{96, 96, 96, 255};  // no picture to blur (out of texture memory): still no black
        backend_.fill(nullptr, grey);
    }
    QuadVertex q[4];
    setCorners(q, fit.x, fit.y, fit.x + fit.width, fit.y + fit.height, 0, 0, 1, 1, 255);
    backend_.drawBatch(frame, kCopy, q, 1);
}

}  // namespace engine
