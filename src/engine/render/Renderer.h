// The drawing seam: nodes draw through this; the SDL backend sits behind it.
// Everything is drawn in design space (768 × 1024, origin bottom left) into the current
// target: the frame target, or a render texture between RenderTexture::begin and end.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Coverage.h"
#include "engine/Math.h"
#include "engine/Node.h"
#include "engine/render/FrameDamage.h"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Texture;
struct SDL_Vertex;

namespace engine {

class Texture2D;

struct WindowOptions {
    std::string title = "Orvandel";
    int width = 576, height = 768;
    bool fullscreen = false;
    bool resizable = true;
};

class Renderer {
public:
    // A window (desktop) or SDL's offscreen video driver (headless): the same renderer.
    static std::unique_ptr<Renderer> createWindowed(const WindowOptions& options);
    static std::unique_ptr<Renderer> createHeadless();
    ~Renderer();

    SDL_Renderer* sdl() const { return renderer_; }
    SDL_Window* window() const { return window_; }

    // Targets the 768 × 1024 frame. Quads drawn into it are kept until endFrame, which draws
    // again only the parts of the frame where they differ from the last frame's (on black).
    void beginFrame();
    // In a window: copies the frame to it (exact fit) and presents it. Headless the frame is
    // the only picture there is (shots read it), so nothing else is drawn.
    void endFrame();
    // The next frame is drawn whole (tests compare it with what partial drawing gave).
    void redrawWholeFrame() { wholeFrame_ = true; }
    // Plain drawing: every picture as one quad, filtered, and every quad drawn where it lies,
    // even under opaque ones; what the renderer's shortcuts must give the same pixels as (tests).
    void setPlainDrawing(bool plain) { plain_ = plain; }
    // The window shows the frame again at the next endFrame even if nothing in it changed (it
    // was exposed, resized or restored). Otherwise an unchanged frame is not presented again.
    void presentAgain() { windowStale_ = true; }
    // The parts of the frame the last endFrame drew.
    const std::vector<PixelBox>& lastDrawnBoxes() const { return drawnBoxes_; }
    bool isHeadless() const { return headless_; }

    // Corners in design space of the current target, in order bottom-left, bottom-right,
    // top-left, top-right. `texRect` in texture pixels (origin top left). `color` is the
    // vertex colour, already premultiplied by opacity. Of a trimmed picture only the stored
    // part is drawn, unless the blend function changes what a transparent pixel covers.
    void drawQuad(Texture2D* texture, const Rect& texRect, const Vec2 corners[4], Color4B color, BlendFunc blend);

    // The GL driver keeps the storage of a deleted texture until it next draws. After a scene
    // switch has dropped many pictures this draws one pixel out of sight, so that their memory
    // is free before the new scene's pictures are decoded and uploaded.
    void releaseDeletedTextures();
    // A scene switch leaves nothing of the settled base (below) on screen: its storage goes
    // with the old scene's pictures, and comes back when the new scene's stack settles.
    void dropSettledBase();

    // Pixels of the last drawn frame (RGBA8, rows top to bottom, 768 × 1024).
    std::vector<uint8_t> readFramePixels();
    bool saveFramePNG(const std::string& fullPath);

    // --- render targets (render textures) ---
    // A w × h RGBA target texture, cleared to transparent; owned by the caller.
    SDL_Texture* createTargetTexture(int width, int height);
    // Drawing goes into `target`, a render texture (design space = its pixels, origin bottom
    // left), until popTarget.
    void pushTarget(Texture2D& target);
    void popTarget();
    // Clears the current target to a premultiplied colour (0..1).
    void clearTarget(Color4F color);
    // Sends queued quads to SDL (quads sharing a texture and blend function are batched).
    void flush();
    std::vector<uint8_t> readTexturePixels(SDL_Texture* texture, int width, int height);

    // The renderer that textures are uploaded to (the last one created), or null.
    static Renderer* active();
    // Frame size in design points.
    static constexpr int kFrameWidth = 768, kFrameHeight = 1024;
    // Quads drawn since the renderer was created (tests and benchmarks).
    uint64_t quadCount() const { return quadCount_; }
    // Pixels sent to the driver to fill since the renderer was created, counted by the bounds
    // of each quad drawn in each box, black clears included: the work the software driver's
    // time follows (benchmarks).
    uint64_t filledPixels() const { return filledPixels_; }
    // How many of the frame's first quads the last frame drew from the settled base (tests and
    // benchmarks); 0 when it drew them all itself.
    size_t settledBaseQuads() const { return baseQuads_; }
    // Whether the last frame drew a band of a base not yet drawn from (benchmarks).
    bool drewSettledBaseBand() const { return baseBandDrawn_; }

private:
    Renderer() = default;
    bool init(bool headless, const WindowOptions& options);
    struct Target {
        SDL_Texture* texture;
        int width, height;
        uint64_t serial;      // of the texture; 0 for the frame
        Texture2D* rendered;  // the render texture; null for the frame
    };
    void bindTarget(const Target& t);
    // Queues one quad: corners as for drawQuad, texture coordinates already normalised. Into
    // the frame it is kept for endFrame; into a render texture it joins the batch at once.
    // `texels` is the part of the backend texture drawn, in its pixels (origin top left).
    void pushQuad(const Vec2 corners[4], const Rect& texels, Size textureSize, Color4B color);
    // Draws `part` of texRect (picture pixels) with its corners placed inside the quad's; the
    // stored picture starts at `storedOrigin` of the picture.
    void drawPart(const Rect& part, const Rect& texRect, const Vec2 corners[4], Vec2 storedOrigin, Size storedSize,
                  Color4B color);
    void drawRuns(Texture2D* texture, const Rect& texRect, const Vec2 corners[4], Color4B color, BlendFunc blend,
                  const std::vector<CoverageRun>& runs);
    // Adds a quad to the pending batch, first sending the batch if its texture or blending differ.
    void batchQuad(const DrawnQuad& quad);
    // Draws those of `quads` that meet `box`, clipped to it, into the current target: on black,
    // or over what it holds.
    void redrawBox(const std::vector<DrawnQuad>& quads, const PixelBox& box, bool onBlack = true);
    // Draws the frame's quads [from, to) into the settled base, clipped to `rows`: on black when
    // from is 0, else over the quads before them, which it holds.
    void drawIntoBase(size_t from, size_t to, const PixelBox& rows);
    // The quads that draw this frame's boxes (drawnBoxes_): the frame's own, or the settled base
    // and the frame's quads after those it holds. Keeps the base up to date first, also when
    // there is no box to draw.
    const std::vector<DrawnQuad>& quadsToDraw();
    void noteChanged(const Target& t, const PixelBox& pixels);
    void drawTrimmedQuad(Texture2D* texture, const Rect& texRect, const Vec2 corners[4], Color4B color,
                         BlendFunc blend);
    // Of a render texture only the part drawn into is drawn, where the rest changes nothing.
    void drawDrawnPart(Texture2D* texture, const Rect& texRect, const Vec2 corners[4], Color4B color);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* frame_ = nullptr;
    SDL_Texture* scratch_ = nullptr;  // 1 × 1, drawn into by releaseDeletedTextures
    // The settled base: the frame's first quads, once they have stayed as they are for a while
    // (the background and the layers stacked on it), drawn once into a frame-sized texture of
    // their own. A box of the frame is then drawn from it and the quads after them only, one
    // copied pixel for however many layers lie beneath.
    SDL_Texture* base_ = nullptr;
    size_t baseQuads_ = 0;                   // how many of the frame's first quads it holds; 0: none
    std::vector<uint32_t> unchangedFor_;     // of each last-frame quad: frames it and all before it have stayed
    std::vector<DrawnQuad> baseAndRest_;     // the base's quad, then the frame's quads after those it holds
    std::vector<DrawnQuad> baseQuadsDrawn_;  // those being drawn into it
    // The base being drawn, a band of rows a frame: it will hold quads [0, to), and its bands
    // not yet drawn hold [0, from). Not drawn from meanwhile; `to` is 0 when none is.
    struct BaseBuild {
        size_t from = 0, to = 0;
        int bandsDrawn = 0;
    } baseBuild_;
    bool baseBandDrawn_ = false;
    bool headless_ = false;
    void (*glFinish_)() = nullptr;  // the GL driver's, when the renderer draws through GL
    std::vector<Target> targets_;
    // The quad drawQuad is making: its texture and how it blends.
    DrawnQuad style_;
    // Pending batch: quads with the same texture and blend function.
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    SDL_Texture* batchTexture_ = nullptr;
    BlendFunc batchBlend_;
    bool batchReplaces_ = false;  // the batch is opaque and blended normally: written as it is
    bool batchTexelExact_ = false;  // its quads sample the nearest texel: see DrawnQuad::texelExact
    // The frame's quads, this frame's and the last one's, and the render textures drawn into
    // since the last frame.
    std::vector<DrawnQuad> frameQuads_, lastFrameQuads_;
    std::unordered_map<uint64_t, TextureArea> changedTextures_;
    std::vector<PixelBox> drawnBoxes_;
    bool wholeFrame_ = true;
    bool plain_ = false;
    bool windowStale_ = true;
    uint64_t quadCount_ = 0;
    uint64_t filledPixels_ = 0;
};

}  // namespace engine
