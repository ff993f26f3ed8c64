// What the frame benchmarks share: the GPU work finished inside the timed region (the driver
// runs frames ahead, so without this a frame looks cheaper than it is), and wall-clock timing,
// since the software renderer does its work on threads of its own.
#pragma once
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "engine/Director.h"
#include "engine/render/Renderer.h"
#include "engine/render/sdl/SdlBackend.h"
#include "platform/MemoryPolicy.h"
#include "platform/qa/MemoryWatch.h"

namespace bench {

using Clock = std::chrono::steady_clock;

// The process's memory, as the game's memory watch reads it.
using qa::anonymousMiB;
using qa::residentMiB;
inline double peakRssMiB() {
    return qa::peakResidentMiB();
}

// Page faults of the calling thread so far (minor ones: fresh pages of new mappings).
inline long threadPageFaults() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return u.ru_minflt + u.ru_majflt;
}

inline double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Waits until the driver has really drawn everything queued so far: it queues work and runs
// frames ahead, so a frame's cost is only known once it is finished.
inline void finishGL() {
    static auto glFinishFn = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    if (engine::Renderer* r = engine::Director::getInstance().getRenderer())
        SDL_RenderFlush(engine::SdlBackend::of(*r).sdl());
    if (glFinishFn) glFinishFn();
}

// Reading one pixel back drains SDL's queue and the driver's.
inline void finishGpu(SDL_Renderer* renderer) {
    uint32_t pixel = 0;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
    benchmark::DoNotOptimize(pixel);
}

inline void finishGpu() {
    finishGpu(engine::SdlBackend::of(*engine::Director::getInstance().getRenderer()).sdl());
}

// BENCHMARK(...)->Apply(bench::frameTiming): milliseconds of wall time, five repetitions.
inline void frameTiming(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);
}

}  // namespace bench

// A benchmark program's main(): the game's memory policy first, as the game's main() has it.
#define ORVANDEL_BENCHMARK_MAIN()                                         \
    int main(int argc, char** argv) {                                     \
        platform::applyMemoryPolicy();                                    \
        benchmark::Initialize(&argc, argv);                               \
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1; \
        benchmark::RunSpecifiedBenchmarks();                              \
        benchmark::Shutdown();                                            \
        return 0;                                                         \
    }                                                                     \
    int main(int, char**)
