// The SDL backend of the compositor: SDL_Renderer over OpenGL (or its software renderer), a
// window or, headless, SDL's offscreen video driver.
#pragma once
#include <memory>
#include <vector>

#include "engine/render/Backend.h"
#include "engine/render/Renderer.h"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Texture;
struct SDL_Vertex;

namespace engine {

class SdlBackend final : public RenderBackend {
public:
    // Null, with one log line, when SDL cannot give a window and a renderer.
    static std::shared_ptr<SdlBackend> create(const WindowOptions& options, bool headless);
    // The backend Renderer::createHeadless draws on: no window to be seen, the frame target is
    // the picture.
    static std::shared_ptr<SdlBackend> createHeadless();
    ~SdlBackend() override;

    SDL_Renderer* sdl() const { return renderer_; }
    SDL_Window* window() const { return window_; }
    // The SDL backend under `renderer` (every renderer the engine makes runs on one).
    static SdlBackend& of(Renderer& renderer) { return static_cast<SdlBackend&>(renderer.backend()); }
    // The SDL texture behind a backend texture (benchmarks drawing plain SDL beside the engine).
    static SDL_Texture* sdlTextureOf(GpuTexture* texture);

    GpuTexture* createTexture(int width, int height, bool target) override;
    void uploadRows(GpuTexture* texture, int y, int rows, const uint8_t* pixels, size_t pitch) override;
    void destroyTexture(GpuTexture* texture) override;
    void setTarget(GpuTexture* target) override;
    void setClip(const PixelBox* box) override;
    void fill(const PixelBox* box, Color4B color) override;
    void drawBatch(GpuTexture* texture, const BatchStyle& style, const QuadVertex* vertices, size_t quadCount) override;
    bool readPixels(GpuTexture* target, int width, int height, uint8_t* out) override;
    void present() override;
    void windowSize(int& width, int& height) const override;
    void finish() override;
    void releaseDestroyed() override;
    bool hasWindow() const override { return !headless_; }
    // Whether each change of target waits for the driver to draw what the old target was
    // given (the software GL driver, see switchTarget), and how many such waits there were.
    bool waitsAtTargetSwitch() const { return waitsAtTargetSwitch_; }
    uint64_t targetSwitchWaits() const { return targetSwitchWaits_; }

private:
    SdlBackend() = default;
    bool init(const WindowOptions& options, bool headless);
    // Draws once with each program and blending the compositor uses, into targets of its own.
    void warmUp();
    // Every change of target the backend makes goes through here.
    void switchTarget(SDL_Texture* target);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    GpuTexture* scratch_ = nullptr;  // 1 × 1, drawn into by releaseDestroyed
    bool headless_ = false;
    void (*glFinish_)() = nullptr;  // the GL driver's, when the renderer draws through GL
    bool waitsAtTargetSwitch_ = false;
    uint64_t targetSwitchWaits_ = 0;
    // The GL driver's, when the renderer draws through desktop GL: frames read straight into
    // the caller's buffer.
    void (*glReadPixels_)(int x, int y, int w, int h, unsigned format, unsigned type, void* out) = nullptr;
    void (*glPixelStorei_)(unsigned name, int value) = nullptr;
    unsigned (*glGetError_)() = nullptr;
    // A batch as SDL takes it, kept from batch to batch.
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace engine
