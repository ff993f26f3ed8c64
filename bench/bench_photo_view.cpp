// The photo screen's busiest frames: the camera tap's frame, which hides the buttons, draws the
// screen and reads it back for "screenshot.png", and the frames up to the photo in its frame.
// Against them, a plain posing frame of the same screen, and the resident memory over fifty
// photos.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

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

// The camera tap as a window runs it, the file written off the frame: the time is the tap's
// frame (drawn without the buttons and read back); beside it the worst of the frames after it
// up to the one that first draws the photo (its mean over the taps and the worst of all), how
// many frames that took, and the page faults of the tap's frame on the main thread (a fresh
// mapping of a MiB costs 256 of them).
void BM_PhotoCaptureFrame(benchmark::State& state) {
    qa::TestHost host;
    PhotoView* photo = openPhotoView(host);
    if (!photo) {
        state.SkipWithError("no photo screen");
        return;
    }
    Director::getInstance().setCaptureTiming(Director::CaptureTiming::WhenWritten);
    double worstAfterSum = 0, worstAfterMax = 0, framesToPhoto = 0, tapFaults = 0;
    for (auto _ : state) {
        const size_t answered = host.journal().size() + 1;  // the answer asks the gallery to save
        host.down(CAMERA.x, CAMERA.y);
        const long faults = bench::threadPageFaults();
        auto t0 = bench::Clock::now();
        Director::getInstance().mainLoop(1.0f / 60);
        bench::finishGpu();
        state.SetIterationTime(bench::msSince(t0) / 1000.0);
        tapFaults += double(bench::threadPageFaults() - faults);
        host.up(CAMERA.x, CAMERA.y);
        // Up to and with the frame after the answer, which uploads and draws the photo; paced
        // at 1/60 s as the window paces them, so the writer has the time it has there.
        int frames = 0;
        double worstAfter = 0;
        for (bool drawn = false; !drawn && frames < 600; ++frames) {
            drawn = host.journal().size() >= answered;
            std::this_thread::sleep_until(t0 + std::chrono::microseconds(16667));
            t0 = bench::Clock::now();
            Director::getInstance().mainLoop(1.0f / 60);
            bench::finishGpu();
            worstAfter = std::max(worstAfter, bench::msSince(t0));
        }
        framesToPhoto += frames;
        worstAfterSum += worstAfter;
        worstAfterMax = std::max(worstAfterMax, worstAfter);
        if (!photo->photoTaken || host.journal().size() < answered) {
            state.SkipWithError("no photo was taken");
            break;
        }
        // Back to posing for the next tap, without the growth and the busy second.
        photo->photoFrameLayer->stopAllActions();
        photo->photoFrameLayer->setScale(0);
        photo->cameraButton->stopAllActions();
        photo->photoTaken = false;
    }
    const double taps = double(std::max<int64_t>(1, state.iterations()));
    state.counters["after_worst_mean_ms"] = worstAfterSum / taps;
    state.counters["after_worst_max_ms"] = worstAfterMax;
    state.counters["frames_to_photo"] = framesToPhoto / taps;
    state.counters["tap_page_faults"] = tapFaults / taps;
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
    // The process's highest resident set: the photo screen is all it showed.
    state.counters["rss_peak_MiB"] = bench::peakRssMiB();
}

}  // namespace

BENCHMARK(BM_PhotoPosingFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhotoCaptureFrame)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhotoFiftyPhotosMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

ORVANDEL_BENCHMARK_MAIN();
