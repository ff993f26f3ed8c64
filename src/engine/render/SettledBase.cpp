#include "engine/render/SettledBase.h"

#include <algorithm>

namespace engine {

namespace {

double pixelsFilled(const std::vector<DrawnQuad>& quads, size_t from, size_t to, const PixelBox& frame) {
    double filled = 0;
    for (size_t i = from; i < to; ++i) filled += double(quads[i].bounds.intersect(frame).area());
    return filled;
}

// How many of the frame's first quads are those of the last frame, their pictures unchanged.
size_t sameFirstQuads(const std::vector<DrawnQuad>& now, const std::vector<DrawnQuad>& last,
                      const std::unordered_map<uint64_t, TextureArea>& changed) {
    const size_t shorter = std::min(now.size(), last.size());
    size_t same = 0;
    while (same < shorter && now[same].sameAs(last[same]) && !changed.count(now[same].textureSerial)) ++same;
    return same;
}

}  // namespace

SettledBase::SettledBase(int frameWidth, int frameHeight)
    : width_(frameWidth), height_(frameHeight), bandRows_(frameHeight / kBaseBands) {}

SettledBase::Draw SettledBase::advance(const std::vector<DrawnQuad>& now, const std::vector<DrawnQuad>& last,
                                       const std::unordered_map<uint64_t, TextureArea>& changed) {
    const size_t same = sameFirstQuads(now, last, changed);
    // Frames each quad has stayed, with all before it: never more for a quad than for the one
    // before it, so the settled ones are the first `settled`.
    unchangedFor_.resize(same);
    unchangedFor_.resize(now.size(), 0);
    size_t settled = 0;
    for (size_t i = 0; i < same; ++i)
        if ((unchangedFor_[i] = std::min(unchangedFor_[i] + 1, kSettleFrames)) == kSettleFrames) settled = i + 1;
    bandDrawn_ = false;
    if (held_ > same) held_ = 0;  // a quad it holds has changed
    // A quad of the base being drawn has changed: what its drawn bands hold is of no use.
    if (build_.to > same) build_ = {};

    const PixelBox frame{0, 0, width_, height_};
    if (build_.to == 0 && settled > held_) {
        const double frameArea = double(frame.area());
        if (held_ > 0 && pixelsFilled(now, held_, settled, frame) <= frameArea / kBaseBands) {
            // A few more have settled over it: drawn over what it holds at once, as over the frame.
            return {held_, settled, frame};
        }
        if (held_ > 0) {
            // Many more: drawn over it band by band, while the frame draws every quad itself.
            build_ = {held_, settled, 0};
            held_ = 0;
        } else if (settled >= 2 && pixelsFilled(now, 0, settled, frame) >= kMinBaseDepth * frameArea) {
            build_ = {0, settled, 0};
        }
    }
    if (build_.to == 0) return {};
    const int band = build_.bandsDrawn;
    return {build_.from, build_.to, {0, band * bandRows_, width_, (band + 1) * bandRows_}};
}

void SettledBase::drawn(const Draw& draw) {
    if (draw.to == 0) return;
    if (build_.to == 0) {  // drawn at once over what it held
        held_ = draw.to;
        return;
    }
    bandDrawn_ = true;
    if (++build_.bandsDrawn == kBaseBands) {
        held_ = build_.to;
        build_ = {};
    }
}

void SettledBase::drop() {
    held_ = 0;
    build_ = {};
}

void SettledBase::reset() {
    drop();
    unchangedFor_.clear();
    bandDrawn_ = false;
}

DrawnQuad SettledBase::quadOver(GpuTexture* texture) const {
    // Its identity among the pictures (theirs count up from 1).
    constexpr uint64_t kBaseSerial = ~uint64_t(0);
    DrawnQuad base;
    base.texture = texture;
    base.textureSerial = kBaseSerial;
    base.replaces = true;
    base.texelExact = true;
    const float w = float(width_), h = float(height_);
    base.v[kBottomLeft] = {0, h, 255, 255, 255, 255, 0, 1};
    base.v[kBottomRight] = {w, h, 255, 255, 255, 255, 1, 1};
    base.v[kTopLeft] = {0, 0, 255, 255, 255, 255, 0, 0};
    base.v[kTopRight] = {w, 0, 255, 255, 255, 255, 1, 0};
    base.computeBounds();
    return base;
}

}  // namespace engine
