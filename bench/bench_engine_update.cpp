// One frame's update without a renderer: eased action sequences on many nodes, and many timers.
#include <benchmark/benchmark.h>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Layer.h"

using namespace engine;

namespace {

// Each mainLoop call is handed this fixed step, so the animation time covered depends on the
// iteration count and not on how fast the machine runs.
constexpr float kFrame = 1.0f / 60.0f;

// The raw pointer is taken before the move, which leaves the local owner empty; callers add nodes
// through it without owning the scene.
Scene* freshScene() {
    Director& d = Director::getInstance();
    d.reset();
    auto scene = Scene::create();
    Scene* raw = scene.get();
    d.runWithScene(std::move(scene));
    return raw;
}

// Each node loops forever through eased moves, scales and fades, as a busy screen's decorations do.
void BM_ActionFrame(benchmark::State& state) {
    const int nodes = int(state.range(0));
    Scene* scene = freshScene();
    for (int i = 0; i < nodes; ++i) {
        Node* n = scene->addChild(Node::create());
        n->setPosition(float(i % 768), float(i % 1024));
        // One pass lasts 2.4 s, or 144 frames, and undoes itself: the moves cancel, and scale and
        // opacity end at 1.0 and 255, so nodes don't drift in long runs.
        n->runAction(RepeatForever::create(Sequence::make(
            EaseSineOut::create(MoveBy::create(0.5f, {20, 10})), EaseBackInOut::create(ScaleTo::create(0.4f, 1.2f)),
            EaseExponentialOut::create(FadeTo::create(0.3f, 120)),
            EaseBounceOut::create(MoveBy::create(0.5f, {-20, -10})), EaseSineInOut::create(ScaleTo::create(0.4f, 1.0f)),
            FadeTo::create(0.3f, 255))));
    }
    Director& d = Director::getInstance();
    for (auto _ : state) d.mainLoop(kFrame);
    // Inverting the rate gives seconds per node update: 100 frames of 2000 nodes taking 0.1 s come
    // to 500 ns.
    state.counters["ns_per_node"] = benchmark::Counter(double(state.iterations()) * nodes,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    d.reset();
}
BENCHMARK(BM_ActionFrame)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Timers on a mix of intervals: every frame, every few frames and rarely.
void BM_TimerFrame(benchmark::State& state) {
    const int timers = int(state.range(0));
    Scene* scene = freshScene();
    int fired = 0;
    for (int i = 0; i < timers; ++i) {
        Node* n = scene->addChild(Node::create());
        // Of 1000 timers, 334 get interval 0, 333 get 0.1 s (about six frames) and 333 get 1 s
        // (about sixty).
        const float interval = (i % 3 == 0) ? 0.0f : (i % 3 == 1) ? 0.1f : 1.0f;
        // The callback holds a reference to the local counter, so it must not run after this
        // function returns.
        n->schedule(
            "tick", [&fired](float) { ++fired; }, interval);
    }
    Director& d = Director::getInstance();
    for (auto _ : state) d.mainLoop(kFrame);
    benchmark::DoNotOptimize(fired);
    state.counters["ns_per_timer"] = benchmark::Counter(double(state.iterations()) * timers,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    d.reset();
}
BENCHMARK(BM_TimerFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
