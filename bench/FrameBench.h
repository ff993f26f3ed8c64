// What the frame benchmarks share: the GPU work finished inside the timed region (the driver
// runs frames ahead, so without this a frame looks cheaper than it is), and wall-clock timing,
// since the software renderer does its work on threads of its own.
#pragma once
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include "engine/Director.h"
#include "engine/render/Renderer.h"

namespace bench {

// Reading one pixel back drains SDL's queue and the driver's.
inline void finishGpu(SDL_Renderer* renderer) {
    uint32_t pixel = 0;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
    benchmark::DoNotOptimize(pixel);
}

inline void finishGpu() {
    finishGpu(engine::Director::getInstance().getRenderer()->sdl());
}

// BENCHMARK(...)->Apply(bench::frameTiming): milliseconds of wall time, five repetitions.
inline void frameTiming(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);
}

}  // namespace bench
