// The frame cost (update + draw) of the styling screens while the item chooser turns a page:
// twelve thumbnails shrink and three grow over the character's stacked full-screen item
// layers. Each iteration is one page turn of 60 frames (1 s, until the last thumbnail of the
// page has grown); the per-frame figure is the "frame" counter. The idle frame of the same
// screen is the baseline.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include "FrameBench.h"
#include "engine/Director.h"
#include "engine/render/Renderer.h"
#include "platform/qa/TestHost.h"
#include "screens/styling/Dressup.h"
#include "screens/styling/Makeup.h"

namespace {

constexpr int FRAMES_PER_TURN = 60;

template <class Screen>
Screen* openWithPanel(qa::TestHost& host, int category) {
    host.boot();
    host.runScene(Screen::createScene());
    auto* screen = host.screenAs<Screen>();
    host.advance(2.1);  // past the deaf start
    const engine::Vec2 button = screen->convertToWorldSpace(screen->categoryButtons[size_t(category)]->getPosition());
    host.tap(button.x, button.y);
    host.advance(1.5);
    return screen;
}

template <class Screen>
void pageSlide(benchmark::State& state, int category) {
    qa::TestHost host;
    Screen* screen = openWithPanel<Screen>(host, category);
    const engine::Vec2 next = screen->convertToWorldSpace(screen->nextPageArrow->getPosition());
    const engine::Vec2 prev = screen->convertToWorldSpace(screen->prevPageArrow->getPosition());
    bool forward = true;
    for (auto _ : state) {
        // Between pages 0 and 1: both turns start twelve shrinks and three grows.
        const engine::Vec2 arrow = forward ? next : prev;
        forward = !forward;
        host.tap(arrow.x, arrow.y);  // two of the frames
        bench::finishGpu();
        for (int i = 2; i < FRAMES_PER_TURN; ++i) {
            host.frames(1);
            bench::finishGpu();
        }
    }
    state.counters["frame"] = benchmark::Counter(double(state.iterations()) * FRAMES_PER_TURN,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <class Screen>
void idleFrame(benchmark::State& state) {
    qa::TestHost host;
    openWithPanel<Screen>(host, 0);
    for (auto _ : state) {
        host.frames(1);
        bench::finishGpu();
    }
}

void BM_MakeupPageSlide(benchmark::State& state) {
    pageSlide<Makeup>(state, Makeup::HAIR);
}
void BM_DressupPageSlide(benchmark::State& state) {
    pageSlide<Dressup>(state, Dressup::DRESSES);
}
void BM_MakeupIdleFrame(benchmark::State& state) {
    idleFrame<Makeup>(state);
}
void BM_DressupIdleFrame(benchmark::State& state) {
    idleFrame<Dressup>(state);
}

}  // namespace

// The GPU work runs on llvmpipe's threads: wall time is what counts.
BENCHMARK(BM_MakeupPageSlide)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0)->Repetitions(3);
BENCHMARK(BM_DressupPageSlide)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0)->Repetitions(3);
BENCHMARK(BM_MakeupIdleFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0)->Repetitions(3);
BENCHMARK(BM_DressupIdleFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0)->Repetitions(3);

ORVANDEL_BENCHMARK_MAIN();
