// Beard cleaning's busiest moment, a brush stroke frame (move handling with its stamps, update
// and draw), and the scratch-off's 300-point swipe into the 768 × 1024 snapshot per stamp,
// against drawing the same 300 sprites plainly into the same texture.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "FrameBench.h"
#include "engine/Director.h"
#include "engine/Events.h"
#include "engine/RenderTexture.h"
#include "engine/Sprite.h"
#include "engine/render/Renderer.h"
#include "platform/qa/TestHost.h"
#include "screens/grooming/BeardCleanView.h"

using namespace engine;

namespace {

// The level with the brush in the finger: gate lifted, leaves tapped away, brush picked.
struct Level {
    Level() {
        host.boot();
        host.showScene("BeardCleanView");
        view = host.screenAs<BeardCleanView>();
        host.advance(0.25);
        view->bgSprite->stopAllActions();
        for (Sprite* leaf : view->leafSprites) tap(leaf->getPosition());
        host.advance(0.7);
        down(view->toolSprites[0]->getPosition());
    }
    Vec2 pic(Vec2 p) const { return view->convertToWorldSpace(p); }
    void tap(Vec2 p) {
        const Vec2 q = pic(p);
        host.tap(q.x, q.y);
    }
    void down(Vec2 p) {
        const Vec2 q = pic(p);
        host.down(q.x, q.y);
        host.frames(1);
    }
    // One move event into the handler, in layer points.
    void moveEvent(Vec2 previous, Vec2 current) {
        Touch touch;
        const Vec2 gl = pic(current);
        touch.viewLocation_ = Director::getInstance().convertToUI(gl);
        touch.location_ = gl;
        touch.previous_ = pic(previous);
        view->onTouchMoved(&touch);
    }
    qa::TestHost host;
    BeardCleanView* view = nullptr;
};

// A swipe over the hair, off the brush targets' last-stamp spots, so no reset happens.
constexpr Vec2 SWIPE_A{150, 300}, SWIPE_B{450, 300};

void BM_Swipe300IntoSnapshot(benchmark::State& state) {
    Level level;
    bool forth = true;
    for (auto _ : state) {
        level.moveEvent(forth ? SWIPE_A : SWIPE_B, forth ? SWIPE_B : SWIPE_A);
        forth = !forth;
        bench::finishGpu();
    }
    state.counters["us_per_stamp"] =
        benchmark::Counter(double(state.iterations()) * 300, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The same 300 sprites, made once, drawn with the same blend into the same texture.
void BM_Plain300SpritesIntoSnapshot(benchmark::State& state) {
    Level level;
    RenderTexture* texture = level.view->scratchTexture;
    std::vector<std::unique_ptr<Sprite>> sprites;
    for (int i = 0; i < 300; ++i) {
        auto s = Sprite::create("Brush copy.png");
        s->setScale(0.7f);
        s->setBlendFunc({BlendFactor::DstColor, BlendFactor::Zero});
        s->setPosition(SWIPE_A + (SWIPE_B - SWIPE_A) * (float(i) / 300) + Vec2(-10, 80));
        s->setRotation(float(i % 360));
        sprites.push_back(std::move(s));
    }
    for (auto _ : state) {
        texture->begin();
        for (auto& s : sprites) texture->drawNode(*s);
        texture->end();
        texture->flush();
        bench::finishGpu();
    }
    state.counters["us_per_stamp"] =
        benchmark::Counter(double(state.iterations()) * 300, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A brush stroke frame: one finger move of 12 points (a quick child's stroke at 60 Hz) over
// the beard, dispatched by the director, then the frame's update and draw.
void BM_BrushStrokeFrame(benchmark::State& state) {
    Level level;
    int i = 0;
    for (auto _ : state) {
        const float x = 150 + float(i % 25) * 12;
        ++i;
        const Vec2 q = level.pic({x, 300});
        level.host.move(q.x, q.y);
        level.host.frames(1);
        bench::finishGpu();
    }
}

}  // namespace

BENCHMARK(BM_Swipe300IntoSnapshot)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->MinTime(1.0)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Plain300SpritesIntoSnapshot)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->MinTime(1.0)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_BrushStrokeFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

ORVANDEL_BENCHMARK_MAIN();
