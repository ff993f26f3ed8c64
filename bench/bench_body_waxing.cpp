// The busiest moment of the body-waxing level: the razor stroked over the body. Each frame is
// one finger move of 20 points (20 stamps drawn into the scratch texture, the checkpoints
// tested) followed by the level's update and draw, through the real input path.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include "FrameBench.h"
#include "engine/Director.h"
#include "engine/render/Renderer.h"
#include "engine/render/sdl/SdlBackend.h"
#include "platform/qa/TestHost.h"
#include "screens/grooming/BodyWaxing.h"

using namespace engine;

namespace {

void BM_RazorStrokeFrame(benchmark::State& state) {
    qa::TestHost host;
    host.boot();
    host.showScene("BodyWaxing");
    auto* w = host.screenAs<BodyWaxing>();
    host.advance(0.3);
    // The razor in the hand as the tray's second page shows it, its snapshot taken.
    for (int k = 0; k < 4; ++k) w->toolSprites[size_t(k)]->setScale(0);
    w->toolSprites[5]->setScale(1);
    w->toolSprites[5]->setOpacity(255);
    const Vec2 home = w->convertToWorldSpace(w->toolSprites[5]->getPosition() + Vec2(0, 40));
    host.down(home.x, home.y);
    host.frames(1);
    if (w->toolState != 5) {
        state.SkipWithError("the razor was not picked");
        return;
    }
    SDL_Renderer* r = engine::SdlBackend::of(*Director::getInstance().getRenderer()).sdl();
    // Back and forth along one row: it passes few checkpoints, so the step never ends.
    const float y = w->convertToWorldSpace({0, 560}).y;
    float x = 200, dx = 20;
    for (auto _ : state) {
        x += dx;
        if (x >= 600 || x <= 200) dx = -dx;
        host.move(x, y);
        host.frames(1);
        bench::finishGpu(r);
    }
    if (w->toolState != 5) state.SkipWithError("the razor step ended during the run");
    state.counters["razorHits"] = double(w->razorHits);
}

}  // namespace

// The GPU work runs on llvmpipe's threads: wall time is what counts.
BENCHMARK(BM_RazorStrokeFrame)->Apply(bench::frameTiming);

ORVANDEL_BENCHMARK_MAIN();
