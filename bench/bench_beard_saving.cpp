// The shave level's busiest frame: the shaver in the finger, a 20-point stroke each frame
// (20 erasing stamps drawn into the snapshot, hair falling, the sound throttle), then the whole
// scene drawn. Against the same level standing still, in the same run.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include "FrameBench.h"
#include "engine/Director.h"
#include "engine/render/Renderer.h"
#include "platform/qa/TestHost.h"
#include "screens/grooming/BeardSaving.h"

namespace {

float pictureY(float layerY) {
    return 512 + (layerY - 512) * 0.85f;
}

// The level, touchable, with the shaver unlocked (the earlier steps leave the snapshot alone).
BeardSaving* openLevel(qa::TestHost& host) {
    host.boot();
    host.showScene("BeardSaving");
    host.advance(0.3);
    auto* screen = host.screenAs<BeardSaving>();
    screen->toolSprites[0]->setOpacity(150);
    screen->toolSprites[2]->setOpacity(255);
    return screen;
}

void BM_ShaverStrokeFrame(benchmark::State& state) {
    qa::TestHost host;
    BeardSaving* screen = openLevel(host);
    const engine::Vec2 tool = screen->toolHome[2];
    host.down(tool.x, pictureY(tool.y));
    host.frames(1);
    // Across the forehead (the stamps land 80 points above the finger), where no target lies,
    // so the step never ends however long the benchmark runs.
    const float y = pictureY(600);
    host.move(300, y);
    host.frames(1);
    bool right = true;
    for (auto _ : state) {
        host.move(right ? 320.0f : 300.0f, y);
        right = !right;
        host.frames(1);
        bench::finishGpu();
    }
    if (screen->toolState != 3) state.SkipWithError("the shaver left the finger");
    state.counters["stamps"] = double(screen->scratch.stampSprites.size());
}

void BM_IdleFrame(benchmark::State& state) {
    qa::TestHost host;
    openLevel(host);
    for (auto _ : state) {
        host.frames(1);
        bench::finishGpu();
    }
}

}  // namespace

// The GPU work runs on llvmpipe's threads: wall time is what counts.
BENCHMARK(BM_IdleFrame)->Apply(bench::frameTiming);
BENCHMARK(BM_ShaverStrokeFrame)->Apply(bench::frameTiming);

ORVANDEL_BENCHMARK_MAIN();
