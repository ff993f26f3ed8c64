// The morning routine's busiest frame: the brushing popup open over the whole scene, the brush
// held over the mouth and moved every frame (dust fading, the sound throttle, the hint overlay
// and the pause panel above). One iteration is one finger move and one frame, update and draw.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include "FrameBench.h"
#include "engine/Director.h"
#include "engine/render/Renderer.h"
#include "engine/render/sdl/SdlBackend.h"
#include "platform/qa/TestHost.h"
#include "screens/grooming/SleepView.h"

using engine::Vec2;

namespace {

void tapNode(qa::TestHost& host, const engine::Node* node) {
    const auto box = node->getBoundingBox();
    const Vec2 p = node->getParent()->convertToWorldSpace({box.getMidX(), box.getMidY()});
    host.tap(p.x, p.y);
}

void BM_SleepViewBrushingFrame(benchmark::State& state) {
    qa::TestHost host;
    host.boot();
    host.runScene(SleepView::createScene());
    auto* view = host.screenAs<SleepView>();
    if (!view) {
        state.SkipWithError("no SleepView");
        return;
    }
    // Played with real touches up to the brushing phase.
    host.advance(10.7);
    tapNode(host, view->bad1Sprite);
    host.advance(0.55);
    tapNode(host, view->panelTools[0]);
    host.advance(0.55);
    tapNode(host, view->zoomRemote[2]);
    host.advance(1.05);
    tapNode(host, view->panelTools[1]);
    const Vec2 paste = view->convertToWorldSpace(view->pasteSprite->getPosition());
    const Vec2 drop = view->convertToWorldSpace({269, 100});
    host.drag(paste.x, paste.y, drop.x, drop.y, 12);
    host.advance(0.55);
    if (view->phase != 4) {
        state.SkipWithError("did not reach the brushing phase");
        return;
    }
    const Vec2 brush = view->convertToWorldSpace(view->brushSprite->getPosition());
    host.down(brush.x, brush.y);
    host.frames(1);

    SDL_Renderer* r = engine::SdlBackend::of(*engine::Director::getInstance().getRenderer()).sdl();
    const Vec2 a = view->convertToWorldSpace({400, 500}), b = view->convertToWorldSpace({420, 510});
    bool flip = false;
    for (auto _ : state) {
        // Keep the dirt on the teeth so that every move brushes.
        if (view->dustSprite->getOpacity() < 20) view->dustSprite->setOpacity(255);
        const Vec2 p = flip ? a : b;
        flip = !flip;
        host.move(p.x, p.y);
        host.frames(1);
        bench::finishGpu(r);
    }
    if (view->brushSprite->getOpacity() != SleepView::PICKED) state.SkipWithError("the brush was dropped");
}

}  // namespace

// The GPU work runs on llvmpipe's threads: wall time is what counts.
BENCHMARK(BM_SleepViewBrushingFrame)->Apply(bench::frameTiming);

ORVANDEL_BENCHMARK_MAIN();
