// The busiest moments of the body-waxing level. The razor stroked over the body: each frame is
// one finger move of 20 points (20 stamps drawn into the scratch texture, the checkpoints
// tested) followed by the level's update and draw, through the real input path. And each
// tool's first use on a fresh visit of the screen: the frame that picks it up and the frame of
// its first move, where whatever the tool draws for the first time is made.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>

#include "FrameBench.h"
#include "engine/Director.h"
#include "engine/render/Renderer.h"
#include "engine/render/sdl/SdlBackend.h"
#include "platform/qa/TestHost.h"
#include "screens/grooming/BodyWaxing.h"

using namespace engine;

namespace {

// Shows the tray page of `tool` with that tool usable; the point to press it at.
Vec2 offerTool(BodyWaxing* w, int tool) {
    for (int k = 0; k < BodyWaxing::TOOL_COUNT; ++k) w->toolSprites[size_t(k)]->setScale((k < 4) == (tool < 4) ? 1 : 0);
    w->toolSprites[size_t(tool)]->setOpacity(255);
    return w->convertToWorldSpace(w->toolSprites[size_t(tool)]->getPosition() + Vec2(0, 40));
}

void BM_RazorStrokeFrame(benchmark::State& state) {
    qa::TestHost host;
    host.boot();
    host.showScene("BodyWaxing");
    auto* w = host.screenAs<BodyWaxing>();
    host.advance(0.3);
    // The razor in the hand as the tray's second page shows it, its snapshot taken.
    const Vec2 home = offerTool(w, 5);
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

// The tool of tray slot `range(0)` picked up and moved 20 points up, on the screen's first
// visit in a run of the game: each time a new renderer, which has drawn nothing yet (the GL
// driver makes its code for each way of drawing on first use). The time is the first move's
// frame; the pick's frame and the worst of the next ten moves are beside it.
void BM_FirstMoveOfATool(benchmark::State& state) {
    const int tool = int(state.range(0));
    double pickMs = 0, laterMs = 0;
    for (auto _ : state) {
        qa::TestHost host;
        host.boot();
        host.showScene("BodyWaxing");
        auto* w = host.screenAs<BodyWaxing>();
        host.advance(0.3);
        const Vec2 home = offerTool(w, tool);
        bench::finishGL();
        auto t0 = bench::Clock::now();
        host.down(home.x, home.y);
        host.frames(1);
        bench::finishGL();
        pickMs += bench::msSince(t0);
        t0 = bench::Clock::now();
        host.move(home.x, home.y + 20);
        host.frames(1);
        bench::finishGL();
        state.SetIterationTime(bench::msSince(t0) / 1000.0);
        double worst = 0;
        for (int i = 2; i <= 11; ++i) {
            t0 = bench::Clock::now();
            host.move(home.x, home.y + 20.0f * float(i));
            host.frames(1);
            bench::finishGL();
            worst = std::max(worst, bench::msSince(t0));
        }
        laterMs += worst;
        if (w->toolState == 0) {
            state.SkipWithError("the tool was not picked");
            break;
        }
        host.up(home.x, home.y + 220);
        host.frames(1);
    }
    const double n = double(std::max<int64_t>(1, state.iterations()));
    state.counters["pick_ms"] = pickMs / n;
    state.counters["next10_worst_ms"] = laterMs / n;
}

}  // namespace

// The GPU work runs on llvmpipe's threads: wall time is what counts.
BENCHMARK(BM_RazorStrokeFrame)->Apply(bench::frameTiming);
// Tray slots: 0 foam, 1 shower, 2 cream, 4 wax strip, 5 razor, 6 powder.
BENCHMARK(BM_FirstMoveOfATool)
    ->ArgName("tool")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(5)
    ->Arg(6)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(12);

ORVANDEL_BENCHMARK_MAIN();
