// The compositor: nodes draw their quads through this, and it decides what the backend draws.
// Everything is drawn in design space into the current target: the frame target, or a render
// texture between pushTarget and popTarget (the drawing rules are in DrawTypes.h).
//
// Its shortcuts, each of which gives the pixels drawing every quad whole gives:
// - damage: the frame is drawn again only where its quads differ from the last frame's;
// - occlusion: in each part drawn, quads wholly under opaque ones drawn later are skipped, and
//   big texel-exact quads are cut around the cells those hide (then the black clear beneath is
//   skipped where the box is wholly covered);
// - a picture drawn into the frame is uploaded only once a pixel of it is drawn: one wholly
//   hidden (a map under its loading card) is neither drawn nor uploaded;
// - an opaque picture tinted black (a dimmer) is drawn as plain black of its alpha, without its
//   texture: it is never uploaded, and an opaque one from the asset build never decoded;
// - tiles: a see-through picture with coverage, or a render texture with solid tiles, is drawn
//   tile run by tile run, empty runs not at all, solid ones without blending;
// - trimmed pictures draw only their stored part, and render textures only the part drawn into;
// - opaque pictures at full alpha are written without blending, and texel-exact quads sample
//   the nearest texel;
// - quads tinted to nothing, of no area, or wholly off their target, are not drawn (nor
//   uploaded);
// - the settled base (SettledBase.h): the frame's first quads, once settled, are drawn from one
//   copy of them;
// - an unchanged frame is not presented again;
// - a frame whose drawing costs more than a frame's budget is finished over the next frames
//   (at most kMostFramesPerPicture in all) and presented only once it is complete: the window
//   keeps the last complete picture meanwhile, and whoever reads the frame's pixels gets the
//   complete frame (the rest is drawn first). A render texture the waiting part shows, drawn
//   into between frames (a stroke), is drawn into only once that part is drawn or given up.
// With compositing off every quad is drawn whole, filtered and blended, into a frame cleared to
// black: what the shortcuts are checked against.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/Math.h"
#include "engine/Texture.h"
#include "engine/assets/Coverage.h"
#include "engine/render/Backdrop.h"
#include "engine/render/Backend.h"
#include "engine/render/DrawTypes.h"
#include "engine/render/SettledBase.h"

namespace engine {

struct ShownQuad;

struct WindowOptions {
    std::string title = "Orvandel";
    int width = 576, height = 768;
    bool fullscreen = false;
    bool resizable = true;
    // The window's icon: the first of these pictures in the resources that can be read.
    std::vector<std::string> iconFiles = {};
};

// What the last frame drew, by shortcut (tests and benchmarks).
struct FrameStats {
    size_t boxes = 0;            // boxes drawn again; 0 when nothing changed
    bool whole = false;          // one box, the whole frame
    size_t baseQuads = 0;        // the frame's first quads drawn from the settled base; 0: none
    bool baseBandDrawn = false;  // a band of a base not yet drawn from was drawn
    size_t tiledQuads = 0;       // quads drawn tile run by tile run
    size_t hiddenQuads = 0;      // quads skipped in a box as wholly hidden there
    size_t cutQuads = 0;         // quads cut around the cells hidden in a box
};

class Renderer final : public TextureHost {
public:
    // Frame size in design points.
    static constexpr int kFrameWidth = 768, kFrameHeight = 1024;

    // A window (desktop) or an offscreen one (headless), over the SDL backend (sdl/).
    static std::unique_ptr<Renderer> createWindowed(const WindowOptions& options);
    static std::unique_ptr<Renderer> createHeadless();
    // A second compositor over the same backend draws frames of its own and uploads nothing
    // twice: tests draw a reference frame with it without touching the first one's state.
    // Pictures it draws do not count as drawn (see Texture2D::gpuTexture).
    static std::unique_ptr<Renderer> createBeside(Renderer& first);
    // The renderer over `backend`, made the active one; null when its frame cannot be made.
    static std::unique_ptr<Renderer> createOver(std::shared_ptr<RenderBackend> backend);
    ~Renderer();

    RenderBackend& backend() { return *backend_; }

    // Targets the 768 × 1024 frame. Quads drawn into it are kept until endFrame, which draws
    // again only the parts of the frame where they differ from the last frame's (on black).
    void beginFrame();
    // In a window: shows the frame fitted whole, with the margins around it (Backdrop.h).
    // Headless the frame is the picture shots read, so nothing else is drawn, and the driver is
    // waited for.
    void endFrame();
    // The next frame is drawn whole (from the settled base, if there is one).
    void redrawWholeFrame() { wholeFrame_ = true; }
    // The next frame is drawn whole, and as if it were the first: nothing has settled.
    void forgetPastFrames();
    // Compositing off: every quad drawn whole, nothing skipped (see above).
    void setCompositing(bool on);
    bool isCompositing() const { return compositing_; }
    // The window shows the frame again at the next endFrame even if nothing in it changed (it
    // was exposed, resized or restored). Otherwise an unchanged frame is not presented again.
    void presentAgain() { windowStale_ = true; }
    // The parts of the frame the last endFrame drew.
    const std::vector<PixelBox>& lastDrawnBoxes() const { return drawnBoxes_; }

    // The work a frame may do before the rest of its picture waits for the next frame: pixels
    // filled (black clears included), plus pixels of pictures uploaded in the frame and of
    // render textures drawn into since the last one (a snapshot taken in a handler). Counted,
    // not timed, so that headless runs stay repeatable. It is what the software driver fills in
    // about 10 ms on two cores, the rest of 16.7 ms left to the update: five eighths of the
    // frame's pixels (the bot's playthrough fills a whole frame's in 14-18 ms).
    static constexpr uint64_t kFrameBudgetPixels = uint64_t(kFrameWidth) * kFrameHeight * 5 / 8;
    // A picture is complete by the frame after the next, whatever that one costs. A frame whose
    // whole budget went to uploads and render textures (a snapshot) draws none of it and, once
    // per picture, is not counted among these.
    static constexpr int kMostFramesPerPicture = 3;
    // The next picture is a new screen's first. The window keeps the old screen meanwhile, so
    // it may take up to kMostFramesForANewScreen frames (0.13 s): a screen of many see-through
    // layers fills three or four frames' worth before its base settles. The frame that
    // switches, which also built the new scene and let go of the old one's textures, draws
    // half its budget.
    void startNewScreen();
    static constexpr int kMostFramesForANewScreen = 8;
    void setFrameBudget(uint64_t pixels) { frameBudget_ = pixels; }
    // Whether the frame holds the last endFrame's whole picture (false: a part waits).
    bool isPictureComplete() const { return pendingBoxes_.empty(); }
    // Draws the part of the last frame's picture still waiting; the window shows it at the next
    // endFrame. Readers of the frame's pixels call this themselves.
    void finishPicture();
    FrameStats lastFrameStats() const;
    bool isHeadless() const { return !backend_->hasWindow(); }

    // Corners in design space of the current target, in corner order. `texRect` in texture
    // pixels. `color` is the vertex colour, already premultiplied by opacity.
    void drawQuad(Texture2D* texture, const Rect& texRect, const Vec2 corners[4], Color4B color, BlendFunc blend);

    // The GL driver keeps the storage of a destroyed texture until it next draws. After a scene
    // switch has dropped many pictures this has it draw, so that their memory is free before
    // the new scene's pictures are decoded and uploaded.
    void releaseDeletedTextures();
    // A scene switch leaves nothing of the settled base on screen: its storage goes with the
    // old scene's pictures, and comes back when the new scene's stack settles.
    void dropSettledBase();

    // Pixels of the last drawn frame (premultiplied RGBA8, rows top to bottom, 768 × 1024).
    std::vector<uint8_t> readFramePixels();
    // The same into `pixels`, resized to fit: a caller that keeps its buffer maps no new one.
    void readFramePixels(std::vector<uint8_t>& pixels);
    bool saveFramePNG(const std::string& fullPath);
    // The window as it would show the last frame at `width` × `height` pixels: the frame fitted
    // whole and its margins (premultiplied RGBA8, rows top to bottom). Empty when it cannot be drawn.
    std::vector<uint8_t> readWindowPixels(int width, int height);
    bool saveWindowPNG(const std::string& fullPath, int width, int height);

    // --- render targets (render textures) ---
    // Drawing goes into `target`, a render texture (design space = its pixels, origin bottom
    // left), until popTarget.
    void pushTarget(Texture2D& target);
    void popTarget();
    // Clears the current target to a premultiplied colour (0..1).
    void clearTarget(Color4F color);
    // Sends queued quads to the backend (quads sharing a texture and style are batched).
    void flush();
    // The pixels of a render texture (premultiplied RGBA8, rows top to bottom); transparent
    // when it has no target yet.
    std::vector<uint8_t> readTargetPixels(Texture2D& target);
    // The backend texture of `texture`, uploaded on first use.
    GpuTexture* textureOf(Texture2D& texture);
    // Waits until the driver has drawn everything sent so far (benchmarks, uploads done ahead).
    void finish();

    // The renderer that textures are uploaded to (the last one created), or null.
    static Renderer* active();
    // Quads drawn since the renderer was created (tests and benchmarks).
    uint64_t quadCount() const { return quadCount_; }
    // Pixels sent to the driver to fill since the renderer was created, counted by the bounds
    // of each quad drawn in each box, black clears included: the work the software driver's
    // time follows (benchmarks).
    uint64_t filledPixels() const { return filledPixels_; }
    // Pictures uploaded since the renderer was created (tests: a switch's first frame uploads none).
    uint64_t pictureUploads() const { return pictureUploads_; }
    // The backend textures of pictures and render textures made here, for memory reports: what
    // each one is (a picture's file name; a render texture; a picture made in code) and its bytes.
    // The frame and the settled base are listed too.
    struct HeldTexture {
        std::string what;
        int64_t bytes = 0;
    };
    std::vector<HeldTexture> heldTextures() const;
    // How many of the frame's first quads the last frame drew from the settled base (tests and
    // benchmarks); 0 when it drew them all itself.
    size_t settledBaseQuads() const { return base_.heldQuads(); }
    // Whether the last frame drew a band of a base not yet drawn from (benchmarks).
    bool drewSettledBaseBand() const { return base_.bandDrawn(); }

    // TextureHost: pictures' backend textures.
    GpuTexture* createFor(Texture2D& texture, Image* pixels, bool dropAsSent) override;
    void destroyFor(Texture2D& texture, GpuTexture* gpu) override;

private:
    Renderer(std::shared_ptr<RenderBackend> backend, bool marksDrawn);
    bool init();
    struct Target {
        GpuTexture* texture;
        int width, height;
        uint64_t serial;      // of the texture; 0 for the frame
        Texture2D* rendered;  // the render texture; null for the frame
    };
    void bindTarget(const Target& t);
    // Flushes, and makes the frame the only target.
    void targetFrame();
    // Counts the quads of `quads` meeting `box` that occlusion hid or cut there.
    void countShown(const std::vector<DrawnQuad>& quads, const PixelBox& box, const std::vector<ShownQuad>& shown);
    std::vector<uint8_t> readPixelsOf(GpuTexture* target, int width, int height);
    void readPixelsOf(GpuTexture* target, int width, int height, std::vector<uint8_t>& pixels);
    // Queues one quad: corners as for drawQuad; `texels` is the part of the backend texture
    // drawn, in its pixels. Into the frame it is kept for endFrame; into a render texture it
    // joins the batch at once.
    void pushQuad(const Vec2 corners[4], const Rect& texels, Size textureSize, Color4B color);
    // Draws `part` of texRect (picture pixels) with its corners placed inside the quad's; the
    // stored picture starts at `storedOrigin` of the picture.
    void drawPart(const Rect& part, const Rect& texRect, const Vec2 corners[4], Vec2 storedOrigin, Size storedSize,
                  Color4B color);
    void drawRuns(Texture2D* texture, const Rect& texRect, const Vec2 corners[4], Color4B color, BlendFunc blend,
                  const std::vector<CoverageRun>& runs);
    // Adds a quad to the pending batch, first sending the batch if its texture or style differ.
    void batchQuad(const DrawnQuad& quad);
    // Draws those of `quads` that meet `box`, clipped to it, into the current target: on black,
    // or over what it holds.
    void redrawBox(std::vector<DrawnQuad>& quads, const PixelBox& box, bool onBlack = true);
    // The quads that draw this frame's boxes (drawnBoxes_): the frame's own, or the settled base
    // and the frame's quads after those it holds. Keeps the base up to date first, also when
    // there is no box to draw.
    std::vector<DrawnQuad>& quadsToDraw();
    // Draws `boxes` of `quads` into the frame until `budget` pixels are filled since
    // filledPixels_ was `start`, the box that crosses it by bands of rows; what is left waits
    // in pendingBoxes_.
    void drawWithin(std::vector<DrawnQuad>& quads, const std::vector<PixelBox>& boxes, uint64_t budget, uint64_t start);
    // The last frame's picture is complete in the frame: the window may show it, and the
    // next picture's frames are counted afresh.
    void pictureDone();
    // While part of the picture waits, the pictures of its quads not uploaded stay alive.
    void keepWaitingPictures();
    // Whether the part of the picture still waiting draws from `texture`.
    bool pendingDrawsFrom(const GpuTexture* texture) const;
    // Whether what is sent to the current target now is kept back (see deferredWrites_).
    bool keepsWritesBack() const;
    // Draws into render textures what was kept back while the waiting part showed them.
    void applyDeferredWrites();
    // Whether a write kept back draws into or from `texture`.
    bool deferredWritesUse(const GpuTexture* texture) const;
    void noteChanged(const Target& t, const PixelBox& pixels);
    // Of a render texture that is being drawn into: what it holds grows by `quad`.
    void noteDrawnInto(const Target& t, const DrawnQuad& quad);
    // The backend texture a quad draws from, its picture uploaded first if it is not yet (null
    // when it cannot be); kept in the quad.
    GpuTexture* uploadFor(DrawnQuad& quad);
    // Pixels filled and pictures' pixels uploaded since the renderer was created: the work
    // the frame budget counts.
    uint64_t workDone() const { return filledPixels_ + uploadedPixels_; }
    void drawTrimmedQuad(Texture2D* texture, const Rect& texRect, const Vec2 corners[4], Color4B color,
                         BlendFunc blend);
    // Of a render texture only the part drawn into is drawn, where the rest changes nothing.
    void drawDrawnPart(Texture2D* texture, const Rect& texRect, const Vec2 corners[4], Color4B color);

    std::shared_ptr<RenderBackend> backend_;
    bool marksDrawn_ = true;
    GpuTexture* frame_ = nullptr;
    SettledBase base_;
    GpuTexture* baseTexture_ = nullptr;
    Backdrop backdrop_;
    std::vector<DrawnQuad> baseQuadsDrawn_;  // those being drawn into it
    std::vector<DrawnQuad> baseAndRest_;     // the base's quad, then the frame's quads after those it holds
    std::vector<Target> targets_;
    // The quad drawQuad is making: its texture and how it blends.
    DrawnQuad style_;
    // Pending batch: quads with the same texture and style, four vertices each.
    std::vector<QuadVertex> batch_;
    GpuTexture* batchTexture_ = nullptr;
    BatchStyle batchStyle_;
    // The frame's quads, this frame's and the last one's, and the render textures drawn into
    // since the last frame.
    std::vector<DrawnQuad> frameQuads_, lastFrameQuads_;
    // The pictures of lastFrameQuads_ not uploaded, kept while part of its picture waits: the
    // waiting part uploads them if it shows them.
    std::vector<std::shared_ptr<Texture2D>> waitingPictures_;
    // What an opaque picture tinted black is drawn from instead: one white texel.
    std::shared_ptr<Texture2D> plainWhite_;
    std::unordered_map<uint64_t, TextureArea> changedTextures_;
    std::vector<PixelBox> drawnBoxes_;
    // Pictures whose backend texture this renderer made.
    std::unordered_set<Texture2D*> uploaded_;
    FrameStats counts_;  // the last frame's tiled, hidden and cut quads; the rest is derived
    // The parts of the last frame's picture not yet drawn (they hold an older picture), drawn
    // from the base and the rest when pendingFromBase_, else from lastFrameQuads_.
    std::vector<PixelBox> pendingBoxes_;
    bool pendingFromBase_ = false;
    int framesInProgress_ = 0;                          // frames the waiting picture has been drawn over
    bool frameSkipped_ = false;                         // one of its frames drew none of it and was not counted
    int mostFramesForPicture_ = kMostFramesPerPicture;  // for the picture being drawn
    uint64_t switchPixels_ = 0;                         // the budget a scene switch took from this frame
    // Writes into render textures made while the waiting part shows one of them, in order: the
    // waiting part must be drawn from what they held at the frame. Drawn at the next endFrame
    // (which draws that part again from the new state) or once the waiting part is drawn.
    struct DeferredWrite {
        bool isFill;  // a fill of the whole target, else a batch
        GpuTexture* target;
        GpuTexture* texture;
        BatchStyle style;
        Color4B fillColor;
        std::vector<QuadVertex> vertices;
    };
    std::vector<DeferredWrite> deferredWrites_;
    bool deferringWrites_ = false;
    bool pictureChanged_ = false;  // drawn into since the last complete picture
    bool presentDue_ = false;      // a complete picture the window has not shown
    bool shownOnce_ = false;       // a frame has been drawn
    uint64_t frameBudget_ = kFrameBudgetPixels;
    uint64_t frameUploadPixels_ = 0;  // pixels of pictures uploaded since beginFrame
    uint64_t offscreenPixels_ = 0;    // pixels drawn into render textures since the last endFrame
    bool wholeFrame_ = true;
    bool compositing_ = true;
    bool windowStale_ = true;
    uint64_t quadCount_ = 0;
    uint64_t filledPixels_ = 0;
    uint64_t pictureUploads_ = 0;
    uint64_t uploadedPixels_ = 0;
};

}  // namespace engine
