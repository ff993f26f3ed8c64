// The compositor: what to draw of each frame, sent to the backend in batches.
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Log.h"
#include "engine/assets/PngFile.h"
#include "engine/render/FrameDamage.h"
#include "engine/render/Occlusion.h"

namespace engine {

namespace {

// Sends the pixels to the backend a strip of rows at a time. The driver's copy fills in as the
// strips arrive; with `dropAsSent` the strips already sent are handed back to the system at
// once (the pixels are freed right after, nothing reads them again), so a big picture does not
// hold two full copies at the moment of its upload, at the peak of a scene switch.
void uploadInStrips(RenderBackend& backend, GpuTexture* texture, Image& pixels, bool dropAsSent) {
    constexpr size_t kStripBytes = 512 * 1024;
    const int rows = int(std::max<size_t>(1, kStripBytes / std::max<size_t>(1, pixels.pitch())));
    for (int y = 0; y < pixels.height; y += rows) {
        const int n = std::min(rows, pixels.height - y);
        backend.uploadRows(texture, y, n, pixels.row(y), pixels.pitch());
        if (dropAsSent) giveBackPages(pixels.row(y), size_t(n) * pixels.pitch());
    }
}
}  // namespace

std::unique_ptr<Renderer> Renderer::createBeside(Renderer& first) {
    std::unique_ptr<Renderer> r(new Renderer(first.backend_, false));
    if (!r->init()) return nullptr;
    return r;
}

std::unique_ptr<Renderer> Renderer::createOver(std::shared_ptr<RenderBackend> backend) {
    if (!backend) return nullptr;
    std::unique_ptr<Renderer> r(new Renderer(std::move(backend), true));
    if (!r->init()) return nullptr;
    return r;
}

Renderer::Renderer(std::shared_ptr<RenderBackend> backend, bool marksDrawn)
    : backend_(std::move(backend)),
      marksDrawn_(marksDrawn),
      base_(kFrameWidth, kFrameHeight),
      backdrop_(*backend_, kFrameWidth, kFrameHeight) {}

bool Renderer::init() {
    frame_ = backend_->createTexture(kFrameWidth, kFrameHeight, true);
    if (!frame_) return false;
    plainWhite_ = Texture2D::createWithPixels(Image::filled(1, 1, 255, 255, 255, 255));
    if (marksDrawn_) {
        // The driver prepares its first draw on first use: at start-up, not in the first scene switch.
        releaseDeletedTextures();
        setCurrent(this);
    }
    return true;
}

Renderer::~Renderer() {
    if (active() == this) setCurrent(nullptr);
    // Backend textures belong to the backend: every picture lets go of those made here.
    for (Texture2D* t : uploaded_) {
        backend_->destroyTexture(t->currentGpuTexture());
        t->forgetGpuTexture();
    }
    uploaded_.clear();
    if (frame_) backend_->destroyTexture(frame_);
    if (baseTexture_) backend_->destroyTexture(baseTexture_);
}

Renderer* Renderer::active() {
    // The renderer is the one host pictures are uploaded to.
    return static_cast<Renderer*>(TextureHost::current());
}

GpuTexture* Renderer::createFor(Texture2D& texture, Image* pixels, bool dropAsSent) {
    flush();
    const int w = pixels ? pixels->width : texture.getPixelsWide(),
              h = pixels ? pixels->height : texture.getPixelsHigh();
    GpuTexture* gpu = backend_->createTexture(w, h, pixels == nullptr);
    if (!gpu) return nullptr;
    if (pixels) {
        uploadInStrips(*backend_, gpu, *pixels, dropAsSent);
        ++pictureUploads_;
        frameUploadPixels_ += uint64_t(w) * uint64_t(h);
        uploadedPixels_ += uint64_t(w) * uint64_t(h);
    }
    uploaded_.insert(&texture);
    return gpu;
}

void Renderer::destroyFor(Texture2D& texture, GpuTexture* gpu) {
    flush();
    // The waiting part of the picture is drawn while what it shows is still there, also when a
    // renderer beside the game's uploaded the picture first.
    if (pendingDrawsFrom(gpu) || deferredWritesUse(gpu)) finishPicture();
    if (Renderer* game = active();
        game && game != this && (game->pendingDrawsFrom(gpu) || game->deferredWritesUse(gpu))) {
        game->finishPicture();
        if (!targets_.empty()) bindTarget(targets_.back());
    }
    uploaded_.erase(&texture);
    backend_->destroyTexture(gpu);
}

std::vector<Renderer::HeldTexture> Renderer::heldTextures() const {
    constexpr int64_t kFrameBytes = int64_t(kFrameWidth) * kFrameHeight * 4;
    std::vector<HeldTexture> held;
    if (frame_) held.push_back({"the frame", kFrameBytes});
    if (baseTexture_) held.push_back({"the settled base", kFrameBytes});
    for (const Texture2D* t : uploaded_) {
        const int64_t bytes = t->storedBytes();
        const std::string& path = t->getPath();
        if (!path.empty())
            held.push_back({path.substr(path.rfind('/') + 1), bytes});
        else
            held.push_back({t->isRenderTarget() ? "render texture" : "picture made in code", bytes});
    }
    return held;
}

GpuTexture* Renderer::textureOf(Texture2D& texture) {
    return texture.gpuTexture(*this, marksDrawn_);
}

GpuTexture* Renderer::uploadFor(DrawnQuad& quad) {
    if (!quad.texture && quad.picture) {
        quad.texture = textureOf(*quad.picture);
        quad.picture = nullptr;
    }
    return quad.texture;
}

void Renderer::bindTarget(const Target& t) {
    backend_->setTarget(t.texture);
}

void Renderer::targetFrame() {
    flush();
    targets_.clear();
    targets_.push_back({frame_, kFrameWidth, kFrameHeight, 0, nullptr});
    bindTarget(targets_.back());
}

void Renderer::beginFrame() {
    // A frame drawn beside the game's shows its render textures as they are now.
    if (Renderer* game = active(); game && game != this && !game->deferredWrites_.empty()) game->finishPicture();
    targetFrame();
    frameQuads_.clear();
    counts_ = {};
    frameUploadPixels_ = 0;
}

void Renderer::forgetPastFrames() {
    wholeFrame_ = true;
    base_.reset();
}

void Renderer::setCompositing(bool on) {
    if (on == compositing_) return;
    // The waiting part is drawn the way the rest of its picture was.
    finishPicture();
    compositing_ = on;
    forgetPastFrames();
}

void Renderer::endFrame() {
    targetFrame();
    // Writes kept back for the waiting part land now: it is drawn again from this frame's state.
    applyDeferredWrites();
    const PixelBox whole{0, 0, kFrameWidth, kFrameHeight};
    std::vector<PixelBox> boxes;
    if (wholeFrame_ || !compositing_)
        boxes = {whole};
    else
        boxes = frameDamage(lastFrameQuads_, frameQuads_, changedTextures_, kFrameWidth, kFrameHeight);
    // What an earlier frame left undrawn holds an older picture: drawn now with this frame's quads.
    if (!pendingBoxes_.empty() && !(boxes.size() == 1 && boxes[0] == whole))
        boxes = joinBoxes(boxes, pendingBoxes_, kFrameWidth, kFrameHeight);
    drawnBoxes_ = boxes;
    const uint64_t workBefore = workDone();  // a band of the settled base counts too
    std::vector<DrawnQuad>& quads = quadsToDraw();
    // Drawn whole at once: frames to compare, every quad drawn as it is, the last frame a
    // picture may take, a window that must show something now, and the first picture, when
    // there is no older one to keep showing.
    const bool atOnce = !compositing_ || !marksDrawn_ || framesInProgress_ + 1 >= mostFramesForPicture_ ||
                        (windowStale_ && !isHeadless()) || !shownOnce_;
    shownOnce_ = true;
    const uint64_t spentElsewhere = frameUploadPixels_ + offscreenPixels_ + switchPixels_;
    const uint64_t budget = atOnce ? UINT64_MAX : frameBudget_ - std::min(frameBudget_, spentElsewhere);
    offscreenPixels_ = switchPixels_ = 0;
    drawWithin(quads, boxes, budget, workBefore);
    backend_->setClip(nullptr);
    pendingFromBase_ = !pendingBoxes_.empty() && &quads == &baseAndRest_;
    // Counted until the picture is complete (pictureDone starts the next one's count).
    const bool skipped = !atOnce && !frameSkipped_ && drawnBoxes_.empty() && !pendingBoxes_.empty();
    frameSkipped_ = frameSkipped_ || skipped;
    if (!skipped) ++framesInProgress_;
    pictureChanged_ = pictureChanged_ || !drawnBoxes_.empty();
    wholeFrame_ = false;
    lastFrameQuads_.swap(frameQuads_);
    frameQuads_.clear();
    changedTextures_.clear();
    targets_.clear();
    keepWaitingPictures();
    if (pendingBoxes_.empty()) pictureDone();
    if (isHeadless() || !marksDrawn_) {
        // Nothing presents, so nothing waits for the driver: it would queue frame after frame,
        // tens of MiB of them, while the virtual clock races ahead. One frame at a time.
        backend_->finish();
        return;
    }
    // The window keeps the last complete picture until this one is, and an unchanged one.
    if (!pendingBoxes_.empty() || (!presentDue_ && !windowStale_)) return;
    windowStale_ = presentDue_ = false;
    int width = 0, height = 0;
    backend_->windowSize(width, height);
    backdrop_.drawWindow(frame_, nullptr, width, height);
    backend_->present();
}

void Renderer::keepWaitingPictures() {
    std::vector<std::shared_ptr<Texture2D>> waiting;
    if (!pendingBoxes_.empty()) {
        for (DrawnQuad& q : lastFrameQuads_) {
            if (!q.picture || (!waiting.empty() && waiting.back().get() == q.picture)) continue;
            if (std::shared_ptr<Texture2D> kept = q.picture->weak_from_this().lock())
                waiting.push_back(std::move(kept));
            else
                uploadFor(q);  // nothing owns it past this frame: its texture is what is kept
        }
    }
    // Swapped, not cleared first: a picture waiting frame after frame is not let go between.
    waitingPictures_.swap(waiting);
}

namespace {
// At most the work drawing `box` costs: its black clear, every quad meeting it whole there
// (occlusion only takes away), and the pictures of those not uploaded yet.
uint64_t mostFilledIn(const std::vector<DrawnQuad>& quads, const PixelBox& box) {
    uint64_t pixels = uint64_t(box.area());
    const Texture2D* lastPicture = nullptr;  // the runs of one picture come one after another
    for (const DrawnQuad& q : quads) {
        if (!q.bounds.intersects(box)) continue;
        pixels += uint64_t(q.bounds.intersect(box).area());
        if (q.picture && q.picture != lastPicture && !q.picture->currentGpuTexture())
            pixels += uint64_t(q.picture->storedPixels());
        if (q.picture) lastPicture = q.picture;
    }
    return pixels;
}
}  // namespace

void Renderer::drawWithin(std::vector<DrawnQuad>& quads, const std::vector<PixelBox>& boxes, uint64_t budget,
                          uint64_t start) {
    // Bands of the damage grid's rows: the box that crosses the budget stops within a band of it.
    constexpr int kBandRows = 32;
    std::vector<PixelBox> drawn;
    pendingBoxes_.clear();
    // Once the budget is spent, a small rest is drawn all the same: a picture that changes a
    // little over the budget frame after frame (a tool sweeping over deep layers) is not shown
    // at a third of the frame rate for the sake of a few pixels.
    bool restWeighed = false;
    const auto overBudget = [&](size_t box, int fromRow) {
        if (workDone() - start < budget) return false;
        if (restWeighed) return true;
        restWeighed = true;
        uint64_t rest = mostFilledIn(quads, {boxes[box].x0, fromRow, boxes[box].x1, boxes[box].y1});
        for (size_t k = box + 1; k < boxes.size(); ++k) rest += mostFilledIn(quads, boxes[k]);
        if (rest > budget / 2) return true;
        budget = UINT64_MAX;
        return false;
    };
    for (size_t k = 0; k < boxes.size(); ++k) {
        const PixelBox& box = boxes[k];
        if (overBudget(k, box.y0)) {
            pendingBoxes_.push_back(box);
            continue;
        }
        if (budget == UINT64_MAX || workDone() - start + mostFilledIn(quads, box) <= budget) {
            redrawBox(quads, box);
            drawn.push_back(box);
            continue;
        }
        int y = box.y0;
        while (y < box.y1 && !overBudget(k, y)) {
            // As many bands as what is left of the budget surely pays for, one at least: each
            // part drawn costs a pass over the quads and batches of its own.
            int next = std::min(box.y1, (y / kBandRows + 1) * kBandRows);
            const uint64_t spent = workDone() - start;
            while (next < box.y1 && budget != UINT64_MAX) {
                const int further = std::min(box.y1, next + kBandRows);
                if (mostFilledIn(quads, {box.x0, y, box.x1, further}) > budget - spent) break;
                next = further;
            }
            if (budget == UINT64_MAX) next = box.y1;
            redrawBox(quads, {box.x0, y, box.x1, next});
            y = next;
        }
        if (y > box.y0) drawn.push_back({box.x0, box.y0, box.x1, y});
        if (y < box.y1) pendingBoxes_.push_back({box.x0, y, box.x1, box.y1});
    }
    drawnBoxes_ = std::move(drawn);
}

void Renderer::pictureDone() {
    if (marksDrawn_) {
        // A background hidden under another, never uploaded, is not what the margins show: the
        // frame stands in for it.
        const DrawnQuad* background = Backdrop::backgroundOf(lastFrameQuads_, kFrameWidth, kFrameHeight);
        DrawnQuad drawn;
        if (background && !background->texture) {
            drawn = *background;
            drawn.texture = drawn.picture ? drawn.picture->currentGpuTexture() : nullptr;
            background = drawn.texture ? &drawn : nullptr;
        }
        backdrop_.noteFrame(background, pictureChanged_);
    }
    presentDue_ = presentDue_ || pictureChanged_;
    pictureChanged_ = false;
    framesInProgress_ = 0;
    frameSkipped_ = false;
    mostFramesForPicture_ = kMostFramesPerPicture;
}

bool Renderer::pendingDrawsFrom(const GpuTexture* texture) const {
    if (pendingBoxes_.empty() || !texture) return false;
    // Pictures not uploaded at the frame are kept while it waits (waitingPictures_).
    return std::any_of(lastFrameQuads_.begin(), lastFrameQuads_.end(), [texture](const DrawnQuad& q) {
        return q.texture == texture || (q.picture && q.picture->currentGpuTexture() == texture);
    });
}

void Renderer::finishPicture() {
    flush();
    if (pendingBoxes_.empty()) {
        applyDeferredWrites();
        return;
    }
    deferringWrites_ = false;  // what follows goes into the frame, and then the writes kept back
    backend_->setTarget(frame_);
    const std::vector<PixelBox> boxes = std::move(pendingBoxes_);
    pendingBoxes_.clear();
    for (const PixelBox& box : boxes) redrawBox(pendingFromBase_ ? baseAndRest_ : lastFrameQuads_, box);
    backend_->setClip(nullptr);
    pendingFromBase_ = false;
    pictureDone();
    applyDeferredWrites();
    if (!targets_.empty()) bindTarget(targets_.back());
    waitingPictures_.clear();
}

bool Renderer::keepsWritesBack() const {
    return deferringWrites_ && !targets_.empty() && targets_.back().texture != frame_;
}

bool Renderer::deferredWritesUse(const GpuTexture* texture) const {
    return texture && std::any_of(deferredWrites_.begin(), deferredWrites_.end(), [texture](const DeferredWrite& w) {
               return w.target == texture || w.texture == texture;
           });
}

void Renderer::applyDeferredWrites() {
    deferringWrites_ = false;
    if (deferredWrites_.empty()) return;
    for (const DeferredWrite& w : deferredWrites_) {
        backend_->setTarget(w.target);
        if (w.isFill)
            backend_->fill(nullptr, w.fillColor);
        else
            backend_->drawBatch(w.texture, w.style, w.vertices.data(), w.vertices.size() / 4);
    }
    deferredWrites_.clear();
    if (!targets_.empty()) bindTarget(targets_.back());
}

std::vector<DrawnQuad>& Renderer::quadsToDraw() {
    if (!compositing_) {  // nothing settles while every quad is drawn as it is
        base_.reset();
        return frameQuads_;
    }
    const SettledBase::Draw draw = base_.advance(frameQuads_, lastFrameQuads_, changedTextures_);
    if (draw.to > 0 && !baseTexture_) baseTexture_ = backend_->createTexture(kFrameWidth, kFrameHeight, true);
    if (draw.to > 0 && !baseTexture_) {
        base_.drop();
    } else if (draw.to > 0) {
        baseQuadsDrawn_.assign(frameQuads_.begin() + long(draw.from), frameQuads_.begin() + long(draw.to));
        backend_->setTarget(baseTexture_);
        redrawBox(baseQuadsDrawn_, draw.rows, draw.from == 0);
        bindTarget(targets_.back());
        base_.drawn(draw);
    }
    if (base_.heldQuads() == 0 || drawnBoxes_.empty()) return frameQuads_;
    baseAndRest_.clear();
    baseAndRest_.push_back(base_.quadOver(baseTexture_));
    baseAndRest_.insert(baseAndRest_.end(), frameQuads_.begin() + long(base_.heldQuads()), frameQuads_.end());
    return baseAndRest_;
}

void Renderer::startNewScreen() {
    mostFramesForPicture_ = kMostFramesForANewScreen;
    switchPixels_ = frameBudget_ / 2;
}

void Renderer::dropSettledBase() {
    flush();
    // The waiting part draws the same pixels from the quads the base held.
    pendingFromBase_ = false;
    backdrop_.drop();
    if (baseTexture_) backend_->destroyTexture(baseTexture_);
    baseTexture_ = nullptr;
    base_.drop();
}

void Renderer::redrawBox(std::vector<DrawnQuad>& quads, const PixelBox& box, bool onBlack) {
    backend_->setClip(&box);
    bool covered = !onBlack;
    std::vector<ShownQuad> shown;
    if (!compositing_) {
        for (size_t i = 0; i < quads.size(); ++i)
            if (quads[i].bounds.intersects(box)) shown.push_back({i, {}});
    } else {
        bool hidden = false;
        shown = quadsShownIn(quads, box, hidden);
        covered = covered || hidden;
        countShown(quads, box, shown);
    }
    if (!covered) {
        backend_->fill(&box, Color4B{0, 0, 0, 255});
        filledPixels_ += uint64_t(box.area());
    }
    for (const ShownQuad& s : shown) {
        DrawnQuad& quad = quads[s.index];
        if (!uploadFor(quad)) continue;  // a picture that cannot be read draws nothing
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

void Renderer::countShown(const std::vector<DrawnQuad>& quads, const PixelBox& box,
                          const std::vector<ShownQuad>& shown) {
    // Shown in order of index, a cut quad once per piece.
    size_t meeting = 0, shownQuads = 0;
    for (const DrawnQuad& q : quads) meeting += q.bounds.intersects(box);
    for (size_t k = 0; k < shown.size(); ++k) {
        if (k > 0 && shown[k].index == shown[k - 1].index) continue;
        ++shownQuads;
        counts_.cutQuads += !shown[k].part.empty();
    }
    counts_.hiddenQuads += meeting - shownQuads;
}

FrameStats Renderer::lastFrameStats() const {
    FrameStats stats = counts_;
    stats.boxes = drawnBoxes_.size();
    stats.whole = drawnBoxes_.size() == 1 && drawnBoxes_[0] == PixelBox{0, 0, kFrameWidth, kFrameHeight};
    stats.baseQuads = base_.heldQuads();
    stats.baseBandDrawn = base_.bandDrawn();
    return stats;
}

void Renderer::releaseDeletedTextures() {
    flush();
    backend_->releaseDestroyed();
}

void Renderer::pushTarget(Texture2D& target) {
    GpuTexture* t = textureOf(target);
    if (!t) return;
    flush();
    // Drawn into between frames (a touch handler) while the waiting part shows it: that part
    // must show what it held, so the writes wait for it (drawing it now would cost this frame
    // the rest of the last picture on top of its own).
    if (targets_.empty() && pendingDrawsFrom(t)) deferringWrites_ = true;
    targets_.push_back({t, target.getPixelsWide(), target.getPixelsHigh(), target.serial(), &target});
    bindTarget(targets_.back());
}

void Renderer::popTarget() {
    flush();
    if (!targets_.empty()) targets_.pop_back();
    // Outside a frame (a render texture drawn from a touch handler) there is nothing to go back to.
    if (!targets_.empty()) bindTarget(targets_.back());
}

void Renderer::noteChanged(const Target& t, const PixelBox& pixels) {
    if (t.serial == 0 || t.width <= 0 || t.height <= 0) return;
    // Filtering reads the neighbours of what changed.
    const PixelBox read = pixels.widened(kFilterMargin);
    const TextureArea area{float(read.x0) / float(t.width), float(read.y0) / float(t.height),
                           float(read.x1) / float(t.width), float(read.y1) / float(t.height)};
    auto [it, fresh] = changedTextures_.try_emplace(t.serial, area);
    if (!fresh) it->second = it->second.unite(area);
}

void Renderer::clearTarget(Color4F c) {
    flush();
    auto to8 = [](float v) { return uint8_t(v <= 0 ? 0 : v >= 1 ? 255 : int(v * 255.0f + 0.5f)); };
    const Color4B color{to8(c.r), to8(c.g), to8(c.b), to8(c.a)};
    if (keepsWritesBack())
        deferredWrites_.push_back({true, targets_.back().texture, nullptr, {}, color, {}});
    else
        backend_->fill(nullptr, color);
    if (targets_.empty()) return;
    const Target& t = targets_.back();
    noteChanged(t, {0, 0, t.width, t.height});
    if (t.texture != frame_) offscreenPixels_ += uint64_t(t.width) * uint64_t(t.height);
    if (t.rendered) {
        const bool transparent = c.r <= 0 && c.g <= 0 && c.b <= 0 && c.a <= 0;
        t.rendered->setDrawnRect(transparent ? Rect() : Rect(0, 0, float(t.width), float(t.height)));
        if (SolidTiles* solid = t.rendered->solidTiles()) solid->clear(c.a >= 1);
    }
}

namespace {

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

// A point of the quad given by its texture pixel of texRect. Exact at both ends, and exact along
// an axis-aligned edge.
Vec2 pointOfQuad(const Rect& texRect, const Vec2 corners[4], float x, float y) {
    auto lerp = [](Vec2 p, Vec2 q, float f) { return f >= 1 ? q : p + (q - p) * f; };
    const float s = (x - texRect.getMinX()) / texRect.size.width, u = (y - texRect.getMinY()) / texRect.size.height;
    return lerp(lerp(corners[kTopLeft], corners[kTopRight], s), lerp(corners[kBottomLeft], corners[kBottomRight], s),
                u);
}
}  // namespace
void Renderer::drawQuad(Texture2D* texture, const Rect& texRect, const Vec2 corners[4], Color4B color,
                        BlendFunc blend) {
    if (!texture || targets_.empty()) return;
    const Target& target = targets_.back();
    if (compositing_) {
        // A quad tinted to nothing (a faded-out sprite, a particle at the end of its life) leaves
        // every pixel as it was under these blends: nothing to draw.
        if (color.r == 0 && color.g == 0 && color.b == 0 && color.a == 0 && transparentIsNoOp(blend)) return;
        // Wholly off the target (a popup parked out of sight): no pixel to draw, and the picture
        // need not be uploaded for it.
        const float xs[4] = {corners[0].x, corners[1].x, corners[2].x, corners[3].x};
        const float ys[4] = {corners[0].y, corners[1].y, corners[2].y, corners[3].y};
        if (*std::max_element(xs, xs + 4) <= 0 || *std::min_element(xs, xs + 4) >= float(target.width) ||
            *std::max_element(ys, ys + 4) <= 0 || *std::min_element(ys, ys + 4) >= float(target.height))
            return;
        // No area (a thumbnail still at scale 0, waiting to grow in): no pixel either, and no
        // upload in the frame that shows its screen.
        if (quadArea(corners) == 0) return;
    }
    // How it draws and what it hides follow from its opacity (known without decoding an opaque
    // picture from the asset build).
    if (!texture->knowOpacity()) return;
    if (compositing_ && color.r == 0 && color.g == 0 && color.b == 0 && texture->isOpaque() &&
        texture != plainWhite_.get()) {
        // Each texel of an opaque picture times black is black of the quad's alpha, whatever
        // the texel: the same pixels as one white texel stretched over the quad.
        drawQuad(plainWhite_.get(), Rect(0, 0, 1, 1), corners, color, blend);
        return;
    }
    // Into the frame a picture waits to be uploaded until a pixel of it is drawn (at endFrame,
    // after occlusion): one wholly hidden never is.
    const bool uploadWhenDrawn = compositing_ && marksDrawn_ && target.texture == frame_ && !texture->isRenderTarget();
    GpuTexture* gpu = uploadWhenDrawn ? texture->currentGpuTexture() : textureOf(*texture);
    if (uploadWhenDrawn) texture->noteDrawn();
    if (!gpu && !uploadWhenDrawn) return;
    style_.texture = gpu;
    style_.picture = gpu ? nullptr : texture;
    style_.textureSerial = texture->serial();
    style_.blend = blend;
    // An opaque picture at full alpha blended normally gives exactly its own pixels; written
    // without blending, the driver need not read what lies beneath (and can drop it).
    style_.replaces = compositing_ && texture->isOpaque() && color.a == 255 && blend == BlendFunc{};
    if (compositing_ && !texture->getCoverage().empty() && transparentIsNoOp(blend) && worthTiling(corners)) {
        if (target.texture == frame_) ++counts_.tiledQuads;
        drawRuns(texture, texRect, corners, color, blend, texture->getCoverage());
        return;
    }
    if (texture->isTrimmed()) {
        drawTrimmedQuad(texture, texRect, corners, color, blend);
        return;
    }
    if (compositing_ && texture->isRenderTarget() && transparentIsNoOp(blend)) {
        SolidTiles* solid = texture->solidTiles();
        if (solid && solid->anySolid() && worthTiling(corners)) {
            if (target.texture == frame_) ++counts_.tiledQuads;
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
    out[kBottomLeft] = at(x0, y1), out[kBottomRight] = at(x1, y1), out[kTopLeft] = at(x0, y0),
    out[kTopRight] = at(x1, y0);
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
// placed by interpolating the quad's. The asset build keeps the filter margin of transparent
// pixels around the stored part, so filtered drawing at the cut reads exactly what the whole
// picture held there. The rest of the quad is transparent; it is drawn only when that
// changes the target, as four quads between the outer corners and the stored part's, sampling
// the middle of a transparent margin texel.
void Renderer::drawTrimmedQuad(Texture2D* texture, const Rect& texRect, const Vec2 corners[4], Color4B color,
                               BlendFunc blend) {
    if (texRect.size.width <= 0 || texRect.size.height <= 0) return;
    const Rect stored = texture->getStoredRect();
    const Rect part = clampTo(stored, texRect);
    // With compositing off the quad is drawn whole: its border too, transparent.
    const bool borderToo = !compositing_ || !transparentIsNoOp(blend);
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
    const Vec2 top[4] = {m[kTopLeft], m[kTopRight], corners[kTopLeft], corners[kTopRight]};
    const Vec2 right[4] = {m[kBottomRight], corners[kBottomRight], m[kTopRight], corners[kTopRight]};
    const Vec2 bottom[4] = {corners[kBottomLeft], corners[kBottomRight], m[kBottomLeft], m[kBottomRight]};
    const Vec2 left[4] = {corners[kBottomLeft], m[kBottomLeft], corners[kTopLeft], m[kTopLeft]};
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
    float uv[4][2];
    uv[kBottomLeft][0] = uv[kTopLeft][0] = u0;
    uv[kBottomRight][0] = uv[kTopRight][0] = u1;
    uv[kBottomLeft][1] = uv[kBottomRight][1] = vBottom;
    uv[kTopLeft][1] = uv[kTopRight][1] = vTop;
    DrawnQuad& quad = style_;
    quad.texelExact = compositing_ && texelForPixel(corners, texels);
    for (int i = 0; i < 4; ++i)
        quad.v[i] = {corners[i].x, float(target.height) - corners[i].y, color.r, color.g, color.b, color.a, uv[i][0],
                     uv[i][1]};
    quad.computeBounds();
    ++quadCount_;
    if (target.texture == frame_) {
        frameQuads_.push_back(quad);
        return;
    }
    noteDrawnInto(target, quad);
    offscreenPixels_ += uint64_t(quad.bounds.intersect({0, 0, target.width, target.height}).area());
    batchQuad(quad);
}

void Renderer::noteDrawnInto(const Target& target, const DrawnQuad& quad) {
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
}

void Renderer::batchQuad(const DrawnQuad& quad) {
    const BatchStyle style{quad.blend, quad.replaces, quad.texelExact};
    if (quad.texture != batchTexture_ || !(style == batchStyle_)) {
        flush();
        batchTexture_ = quad.texture;
        batchStyle_ = style;
    }
    batch_.insert(batch_.end(), quad.v, quad.v + 4);
}

void Renderer::flush() {
    if (batch_.empty()) return;
    if (keepsWritesBack())
        deferredWrites_.push_back({false, targets_.back().texture, batchTexture_, batchStyle_, {}, std::move(batch_)});
    else
        backend_->drawBatch(batchTexture_, batchStyle_, batch_.data(), batch_.size() / 4);
    batch_.clear();
    batchTexture_ = nullptr;
}

void Renderer::finish() {
    flush();
    backend_->finish();
#ifdef __EMSCRIPTEN__
    // A browser's finish only sends the commands on to its GPU process, which then works on
    // them beside the page's next frame (on two cores, slowing it): reading the frame back
    // waits until they are done.
    readPixelsOf(frame_, kFrameWidth, kFrameHeight);
#endif
}

void Renderer::readPixelsOf(GpuTexture* target, int width, int height, std::vector<uint8_t>& pixels) {
    pixels.resize(size_t(width) * size_t(height) * 4);
    if (!target) {
        std::fill(pixels.begin(), pixels.end(), 0);
        return;
    }
    flush();
    if (!backend_->readPixels(target, width, height, pixels.data())) {
        log("renderer: cannot read a target's pixels");
        std::fill(pixels.begin(), pixels.end(), 0);
    }
}

std::vector<uint8_t> Renderer::readPixelsOf(GpuTexture* target, int width, int height) {
    std::vector<uint8_t> pixels;
    readPixelsOf(target, width, height, pixels);
    return pixels;
}

std::vector<uint8_t> Renderer::readTargetPixels(Texture2D& target) {
    flush();
    if (!deferredWrites_.empty()) finishPicture();  // the writes kept back land first
    return readPixelsOf(target.currentGpuTexture(), target.getPixelsWide(), target.getPixelsHigh());
}

std::vector<uint8_t> Renderer::readFramePixels() {
    finishPicture();
    return readPixelsOf(frame_, kFrameWidth, kFrameHeight);
}

void Renderer::readFramePixels(std::vector<uint8_t>& pixels) {
    finishPicture();
    readPixelsOf(frame_, kFrameWidth, kFrameHeight, pixels);
}

bool Renderer::saveFramePNG(const std::string& fullPath) {
    std::vector<uint8_t> pixels = readFramePixels();
    return writePremultipliedPNG(fullPath, pixels, kFrameWidth, kFrameHeight);
}

std::vector<uint8_t> Renderer::readWindowPixels(int width, int height) {
    finishPicture();
    flush();
    GpuTexture* window = backend_->createTexture(width, height, true);
    if (!window) return {};
    backdrop_.drawWindow(frame_, window, width, height);
    std::vector<uint8_t> pixels = readPixelsOf(window, width, height);
    backend_->destroyTexture(window);
    if (!targets_.empty()) bindTarget(targets_.back());
    return pixels;
}

bool Renderer::saveWindowPNG(const std::string& fullPath, int width, int height) {
    std::vector<uint8_t> pixels = readWindowPixels(width, height);
    return !pixels.empty() && writePremultipliedPNG(fullPath, pixels, width, height);
}

}  // namespace engine
