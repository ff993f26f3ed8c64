// The photo screen's busiest frame: the camera tap's frame, which hides the buttons, draws the
// screen, writes "screenshot.png", loads it back and frames the photo. Against it, a plain
// posing frame of the same screen, and the resident memory over fifty photos.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>

#include "FrameBench.h"
#include "engine/Director.h"
#include "engine/render/Renderer.h"
#include "platform/qa/TestHost.h"
#include "screens/photo/PhotoView.h"

using namespace engine;

namespace {

// The camera button and the close button on the picture (the layer is squeezed 0.8).
constexpr Vec2 CAMERA{708, 512 + (200 - 512) * 0.8f};
constexpr Vec2 CLOSE{668, 512 + (962.58f - 512) * 0.8f};

PhotoView* openPhotoView(qa::TestHost& host) {
    host.boot();
    host.runScene(PhotoView::createScene());
    host.frames(1);
    return host.screenAs<PhotoView>();
}

void BM_PhotoPosingFrame(benchmark::State& state) {
    qa::TestHost host;
    if (!openPhotoView(host)) {
        state.SkipWithError("no photo screen");
        return;
    }
    for (auto _ : state) {
        Director::getInstance().mainLoop(1.0f / 60);
        bench::finishGpu();
    }
}

void BM_PhotoCaptureFrame(benchmark::State& state) {
    qa::TestHost host;
    PhotoView* photo = openPhotoView(host);
    if (!photo) {
        state.SkipWithError("no photo screen");
        return;
    }
    for (auto _ : state) {
        host.down(CAMERA.x, CAMERA.y);
        Director::getInstance().mainLoop(1.0f / 60);
        bench::finishGpu();
        if (!photo->photoTaken || !photo->photoSprite) {
            state.SkipWithError("no photo was taken");
            break;
        }
        state.PauseTiming();
        // Back to posing for the next tap, without the growth and the busy second.
        host.up(CAMERA.x, CAMERA.y);
        photo->photoFrameLayer->stopAllActions();
        photo->photoFrameLayer->setScale(0);
        photo->cameraButton->stopAllActions();
        photo->photoTaken = false;
        state.ResumeTiming();
    }
}

// Fifty camera-and-close cycles through real taps; the waits pass as single long frames.
void BM_PhotoFiftyPhotosMemory(benchmark::State& state) {
    qa::TestHost host;
    PhotoView* photo = openPhotoView(host);
    if (!photo) {
        state.SkipWithError("no photo screen");
        return;
    }
    auto cycle = [&] {
        host.tap(CAMERA.x, CAMERA.y);
        Director::getInstance().mainLoop(0.35f);
        host.tap(CLOSE.x, CLOSE.y);
        Director::getInstance().mainLoop(0.7f);
    };
    for (int i = 0; i < 5; ++i) cycle();  // caches and the allocator settle
    double before = 0, after = 0;
    for (auto _ : state) {
        before = bench::residentMiB();
        for (int i = 0; i < 50; ++i) cycle();
        after = bench::residentMiB();
    }
    state.counters["rss_before_MiB"] = before;
    state.counters["rss_after_MiB"] = after;
    state.counters["rss_growth_MiB"] = after - before;
}

}  // namespace

BENCHMARK(BM_PhotoPosingFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhotoCaptureFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhotoFiftyPhotosMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

ORVANDEL_BENCHMARK_MAIN();
