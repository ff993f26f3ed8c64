// One frame of a 40-sprite full-screen scene through the engine (update and draw), against
// the same 40 quads drawn with plain SDL calls into a 768 × 1024 target, in the same run.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>

#include "FrameBench.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/render/Renderer.h"
#include "engine/render/sdl/SdlBackend.h"

using namespace engine;

namespace {

constexpr int kSprites = 40;

// Colours run as gradients that wrap at 256, offset by `i` so the pictures differ. Alpha is a
// checker of 32-pixel squares: the square at the origin of picture 0 gives 0 % 3 = 0 and alpha 96,
// its right neighbour gives 1 and alpha 255. About a third of each picture is therefore
// translucent and has to be blended.
std::shared_ptr<Texture2D> fullScreenPicture(int i) {
    Image s = Image::allocate(768, 1024);
    for (int y = 0; y < 1024; ++y) {
        uint8_t* row = s.row(y);
        for (int x = 0; x < 768; ++x) {
            row[x * 4 + 0] = uint8_t(x + i * 7);
            row[x * 4 + 1] = uint8_t(y + i * 13);
            row[x * 4 + 2] = uint8_t(i * 5);
            row[x * 4 + 3] = uint8_t(((x / 32 + y / 32 + i) % 3) ? 255 : 96);
        }
    }
    return Texture2D::createWithPixels(std::move(s));
}

struct Setup {
    Setup() {
        Director& d = Director::getInstance();
        d.reset();
        d.setRenderer(Renderer::createHeadless());
        for (int i = 0; i < kSprites; ++i) textures.push_back(fullScreenPicture(i));
    }
    std::vector<std::shared_ptr<Texture2D>> textures;
};

// Built on the first call and kept until the process exits, so whichever benchmark runs first pays
// for the renderer and the pictures, and both draw the same textures.
Setup& setup() {
    static Setup s;
    return s;
}

void BM_EngineFrame(benchmark::State& state) {
    Setup& s = setup();
    Director& d = Director::getInstance();
    auto scene = Scene::create();
    auto* layer = scene->addChild(Layer::create());
    for (int i = 0; i < kSprites; ++i) {
        auto* sprite = layer->addChild(Sprite::createWithTexture(s.textures[size_t(i)]));
        // Four pixels right in one second and four back in the next: the sprite is home again
        // after 2 s, so a long run never drifts out of the picture.
        sprite->setPosition(384, 512);
        // Something moves every frame, as in a level: the update half of the frame.
        sprite->runAction(
            RepeatForever::create(Sequence::make(MoveBy::create(1, Vec2(4, 0)), MoveBy::create(1, Vec2(-4, 0)))));
    }
    d.runWithScene(std::move(scene));
    SDL_Renderer* r = engine::SdlBackend::of(*d.getRenderer()).sdl();
    // One frame before the timed loop keeps first-frame work out of the measurement.
    d.mainLoop(1.0f / 60);
    bench::finishGpu(r);
    for (auto _ : state) {
        d.mainLoop(1.0f / 60);
        bench::finishGpu(r);
    }
    d.reset();
}

void BM_PlainSDLFrame(benchmark::State& state) {
    Setup& s = setup();
    Renderer* renderer = Director::getInstance().getRenderer();
    SDL_Renderer* r = engine::SdlBackend::of(*renderer).sdl();
    std::vector<SDL_Texture*> textures;
    // Borrowed from the engine's renderer, so they are not destroyed here; only `target` is.
    for (auto& t : s.textures) textures.push_back(engine::SdlBackend::sdlTextureOf(renderer->textureOf(*t)));
    SDL_Texture* target = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, 768, 1024);
    // Result = source + destination * (1 - source alpha): under alpha 96 the destination keeps
    // 159/255 of its value.
    const SDL_BlendMode premultiplied =
        SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                   SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    const int indices[6] = {0, 1, 2, 2, 1, 3};
    float phase = 0;
    for (auto _ : state) {
        phase += 1.0f / 60;
        SDL_SetRenderTarget(r, target);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        // Runs from 0 up to just under 4 pixels and jumps back each second; after 30 iterations
        // the phase is 0.5 and the shift 2.
        const float dx = 4 * std::fmod(phase, 1.0f);
        for (SDL_Texture* t : textures) {
            SDL_SetTextureBlendMode(t, premultiplied);
            SDL_Vertex v[4] = {
                {{dx, 1024}, {255, 255, 255, 255}, {0, 1}},
                {{768 + dx, 1024}, {255, 255, 255, 255}, {1, 1}},
                {{dx, 0}, {255, 255, 255, 255}, {0, 0}},
                {{768 + dx, 0}, {255, 255, 255, 255}, {1, 0}},
            };
            SDL_RenderGeometry(r, t, v, 4, indices, 6);
        }
        // The copy has to land on the default target, so `target` is unbound first.
        SDL_SetRenderTarget(r, nullptr);
        SDL_RenderCopy(r, target, nullptr, nullptr);
        SDL_RenderPresent(r);
        // Inside the loop, so that the drawing itself is timed and not just the queuing of its
        // commands.
        bench::finishGpu(r);
    }
    SDL_DestroyTexture(target);
}

}  // namespace

// The GPU work runs on llvmpipe's threads: wall time is what counts. Repetitions give a median
// that survives a busy machine; run with --benchmark_enable_random_interleaving=true.
BENCHMARK(BM_PlainSDLFrame)->Apply(bench::frameTiming);
BENCHMARK(BM_EngineFrame)->Apply(bench::frameTiming);

ORVANDEL_BENCHMARK_MAIN();
