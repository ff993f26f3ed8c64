// Frame times of the game's screens as a player would see them, headless on the real renderer.
// Each frame is timed to completion: the GL driver queues work and runs frames ahead, so the
// timed region ends with glFinish. Prints median and p99 per screen over a fixed script, as the
// game draws them (only what changed since the last frame) and with every frame drawn whole
// (what a frame costs when all of it changes, as after a switch), the time each scene takes to
// build (factory, first frame, uploads), and the peak RSS after every screen that exists has
// been shown.
//
//   taskset -c 0,1 build/bench/bench_frames [--frames N] [--resources DIR]
#include <SDL2/SDL.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FrameBench.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "engine/render/Renderer.h"
#include "engine/render/sdl/SdlBackend.h"
#include "platform/MemoryPolicy.h"
#include "platform/qa/SceneRegistry.h"
#include "platform/qa/TestHost.h"

using namespace engine;

namespace {

using bench::Clock;
using bench::finishGL;
using bench::msSince;

struct Stats {
    double median = 0, p99 = 0, max = 0;
};

Stats statsOf(std::vector<double> v) {
    Stats s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    s.median = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    // Nearest rank: the smallest time that at least 99 % of the frames do not exceed.
    const size_t rank = (v.size() * 99 + 99) / 100;
    s.p99 = v[std::min(v.size(), std::max<size_t>(rank, 1)) - 1];
    s.max = v.back();
    return s;
}

// CPU time of every thread of the process (the driver draws on threads of its own): on a busy
// machine it moves much less than the wall clock does.
double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Timed {
    Stats wall, cpu;
};

Timed timeFrames(qa::TestHost& host, int frames, bool whole) {
    std::vector<double> wall, cpu;
    wall.reserve(size_t(frames));
    cpu.reserve(size_t(frames));
    Renderer* renderer = Director::getInstance().getRenderer();
    for (int i = 0; i < frames; ++i) {
        if (whole) renderer->redrawWholeFrame();
        const double c0 = processCpuMs();
        const auto t0 = Clock::now();
        host.frames(1);
        finishGL();
        wall.push_back(msSince(t0));
        cpu.push_back(processCpuMs() - c0);
    }
    return {statsOf(wall), statsOf(cpu)};
}

// Builds a scene the way the game switches to it: the factory, then the first frame (which
// uploads the new pictures), finished.
template <class Make>
double timeBuild(Make&& make) {
    finishGL();
    const auto t0 = Clock::now();
    make();
    finishGL();
    return msSince(t0);
}

// A background with full-canvas overlays at the centre, as the styling screens stack them. The
// overlays are children of one node, so they can be hidden and shown again.
std::unique_ptr<Scene> overlayStack(int overlays, Node** overlayGroup = nullptr) {
    static const char* const kLayers[] = {"Dressup_body.png",     "Dressup_Dress1.png", "Dressup_Schooes1.png",
                                          "Dressup_Hair1.png",    "Dressup_Beard1.png", "Dressup_Glass1.png",
                                          "Dressup_Sticker1.png", "Makeup_Hair2.png"};
    auto scene = Scene::create();
    auto* layer = scene->addChild(Layer::create());
    layer->addChild(Sprite::create("Dressup_BG.png"))->setPosition(384, 512);
    Node* group = layer->addChild(Node::create());
    for (int i = 0; i < overlays; ++i) group->addChild(Sprite::create(kLayers[i]))->setPosition(384, 512);
    if (overlayGroup) *overlayGroup = group;
    return scene;
}

// The stack against the background alone, in turns of kTurnFrames frames each, every frame drawn
// whole: the load of a busy machine falls on both alike, so their ratio holds still where
// separate runs do not. After each change to the stack, its frames draw every quad until they
// have settled into the renderer's base; the frames that draw a band of the base each cost most,
// and from then on the stack costs a copy of the base, as the styling screens do while the child
// plays.
constexpr int kTurnFrames = 24;

struct PairedStack {
    Timed background, settled, unsettled, baseBand;
    double settledRatio = 0, unsettledRatio = 0, baseBandRatio = 0;  // medians of the turns' ratios
};

PairedStack timeStackAgainstBackground(qa::TestHost& host, int turns) {
    Node* overlays = nullptr;
    host.runScene(overlayStack(8, &overlays));
    host.frames(10);
    finishGL();
    Renderer* renderer = Director::getInstance().getRenderer();
    enum Kind { Background, Settled, Unsettled, BaseBand, kKinds };
    std::vector<double> wall[kKinds], cpu[kKinds], ratios[kKinds];
    auto median = [](std::vector<double> v) { return v.empty() ? 0.0 : statsOf(std::move(v)).median; };
    for (int t = 0; t < turns; ++t) {
        std::vector<double> turn[kKinds];
        for (int shown = 0; shown < 2; ++shown) {
            overlays->setVisible(shown == 1);
            for (int f = 0; f < kTurnFrames; ++f) {
                renderer->redrawWholeFrame();
                const double c0 = processCpuMs();
                const auto t0 = Clock::now();
                host.frames(1);
                finishGL();
                const double ms = msSince(t0);
                const Kind kind = shown == 0                          ? Background
                                  : renderer->drewSettledBaseBand()   ? BaseBand
                                  : renderer->settledBaseQuads() == 0 ? Unsettled
                                                                      : Settled;
                wall[kind].push_back(ms);
                cpu[kind].push_back(processCpuMs() - c0);
                turn[kind].push_back(ms);
            }
        }
        const double background = std::max(median(turn[Background]), 1e-3);
        for (Kind k : {Settled, Unsettled, BaseBand})
            if (!turn[k].empty()) ratios[k].push_back(median(turn[k]) / background);
    }
    PairedStack p;
    Timed* timed[kKinds] = {&p.background, &p.settled, &p.unsettled, &p.baseBand};
    for (int k = 0; k < kKinds; ++k) *timed[k] = {statsOf(wall[k]), statsOf(cpu[k])};
    p.settledRatio = median(ratios[Settled]);
    p.unsettledRatio = median(ratios[Unsettled]);
    p.baseBandRatio = median(ratios[BaseBand]);
    return p;
}

// Resident pages that belong to the process itself (heap, stacks, driver allocations) and those
// of mapped files (libraries, shared with every other process that maps them).
void residentSplit(double& anonMiB, double& fileMiB) {
    anonMiB = fileMiB = 0;
    FILE* f = std::fopen("/proc/self/smaps_rollup", "r");
    if (!f) return;
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        long kb = 0;
        if (std::sscanf(line, "Anonymous: %ld kB", &kb) == 1) anonMiB = double(kb) / 1024.0;
        if (std::sscanf(line, "Rss: %ld kB", &kb) == 1) fileMiB = double(kb) / 1024.0;
    }
    std::fclose(f);
    fileMiB -= anonMiB;
}

}  // namespace

int main(int argc, char** argv) {
    platform::applyMemoryPolicy();
    int frames = 300;
    bool eachOverlay = false;  // the stack built up one overlay at a time: what each one costs
    qa::HostOptions options;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
            frames = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--resources") && i + 1 < argc)
            options.resourceDir = argv[++i];
        else if (!std::strcmp(argv[i], "--each-overlay"))
            eachOverlay = true;
        else {
            std::fprintf(stderr, "usage: %s [--frames N] [--resources DIR] [--each-overlay]\n", argv[0]);
            return 2;
        }
    }

    qa::TestHost host(options);
    const double rssBeforeBoot = bench::residentMiB();
    host.boot();
    host.advance(0.5);  // the splash, as at start-up
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(engine::SdlBackend::of(*Director::getInstance().getRenderer()).sdl(), &info);
    auto glGetStringFn = reinterpret_cast<const unsigned char* (*)(unsigned)>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* gl = glGetStringFn ? glGetStringFn(0x1F01 /* GL_RENDERER */) : nullptr;
    const char* lp = std::getenv("LP_NUM_THREADS");
    std::printf("renderer %s, GL %s, LP_NUM_THREADS=%s, %d frames per screen\n", info.name,
                gl ? reinterpret_cast<const char*>(gl) : "?", lp ? lp : "(default)", frames);
    std::printf("resident with the renderer up, before boot: %.1f MiB; after the splash: %.1f MiB\n", rssBeforeBoot,
                bench::residentMiB());

    struct Row {
        std::string name;
        double build;
        Timed frame, whole;
        double rss;
    };
    std::vector<Row> rows;
    auto screen = [&](const std::string& label, auto&& make) {
        const double build = timeBuild(make);
        host.frames(10);  // settle: the first frames after a switch are not the steady state
        finishGL();
        const Timed frame = timeFrames(host, frames, false);
        const Timed whole = timeFrames(host, frames, true);
        rows.push_back({label, build, frame, whole, bench::residentMiB()});
        std::printf("%s: resident %.1f MiB (peak so far %.1f MiB)\n", label.c_str(), rows.back().rss,
                    bench::peakRssMiB());
    };
    screen("title (Main_screen)", [&] { host.showScene("Main_screen"); });
    screen("map (Level_screen)", [&] { host.showScene("Level_screen"); });
    screen("background alone", [&] { host.runScene(overlayStack(0)); });
    screen("background + 8 overlays", [&] { host.runScene(overlayStack(8)); });
    screen("title again", [&] { host.showScene("Main_screen"); });
    const PairedStack paired = timeStackAgainstBackground(host, std::max(3, frames / 10));
    std::printf("the stack in turns: peak so far %.1f MiB\n", bench::peakRssMiB());

    struct Layered {
        Timed whole;
        double filled, quads;
    };
    std::vector<Layered> layered;
    if (eachOverlay) {
        Renderer* renderer = Director::getInstance().getRenderer();
        for (int k = 0; k <= 8; ++k) {
            host.runScene(overlayStack(k));
            host.frames(10);
            finishGL();
            const uint64_t filled = renderer->filledPixels(), quads = renderer->quadCount();
            const Timed whole = timeFrames(host, frames, true);
            layered.push_back({whole, double(renderer->filledPixels() - filled) / frames,
                               double(renderer->quadCount() - quads) / frames});
        }
    }

    // Every screen that exists, a second each, then the peak.
    for (const std::string& name : qa::sceneNames()) {
        host.showScene(name);
        host.frames(60);
        finishGL();
        std::printf("after %s: resident %.1f MiB (peak so far %.1f MiB)\n", name.c_str(), bench::residentMiB(),
                    bench::peakRssMiB());
    }
    finishGL();

    std::printf(
        "\nframes as drawn (only what changed), and every frame drawn whole; ms of wall time, and\n"
        "ms of CPU time of all the process's threads\n");
    std::printf("%-26s %8s %8s %8s %8s %8s | %8s %8s %8s %8s\n", "screen", "build", "median", "p99", "max", "cpu med",
                "whole", "p99", "max", "cpu med");
    for (const Row& r : rows)
        std::printf("%-26s %8.1f %8.2f %8.2f %8.2f %8.2f | %8.2f %8.2f %8.2f %8.2f\n", r.name.c_str(), r.build,
                    r.frame.wall.median, r.frame.wall.p99, r.frame.wall.max, r.frame.cpu.median, r.whole.wall.median,
                    r.whole.wall.p99, r.whole.wall.max, r.whole.cpu.median);
    std::printf("\n8-overlay stack / background alone (medians): %.2f as drawn, %.2f drawn whole (%.2f in CPU time)\n",
                rows[3].frame.wall.median / std::max(rows[2].frame.wall.median, 1e-3),
                rows[3].whole.wall.median / rows[2].whole.wall.median,
                rows[3].whole.cpu.median / rows[2].whole.cpu.median);
    std::printf(
        "in turns of %d frames, drawn whole (ms, median and p99, CPU median): background alone %.2f %.2f (%.2f); "
        "the stack\n  settled %.2f %.2f (%.2f), before it settles %.2f %.2f (%.2f), the frames that draw a band of its "
        "base "
        "%.2f %.2f (%.2f);\n  stack / background (median of the turns): settled %.2f, before it settles %.2f, the "
        "frames that draw a band of its base %.2f\n",
        kTurnFrames, paired.background.wall.median, paired.background.wall.p99, paired.background.cpu.median,
        paired.settled.wall.median, paired.settled.wall.p99, paired.settled.cpu.median, paired.unsettled.wall.median,
        paired.unsettled.wall.p99, paired.unsettled.cpu.median, paired.baseBand.wall.median, paired.baseBand.wall.p99,
        paired.baseBand.cpu.median, paired.settledRatio, paired.unsettledRatio, paired.baseBandRatio);
    if (!layered.empty()) {
        std::printf(
            "\nthe stack one overlay at a time, drawn whole: ms (median, CPU), pixels filled and quads a frame\n");
        for (size_t k = 0; k < layered.size(); ++k)
            std::printf("  %zu overlay%s %6.2f %6.2f %9.0f %5.0f\n", k, k == 1 ? " " : "s",
                        layered[k].whole.wall.median, layered[k].whole.cpu.median, layered[k].filled, layered[k].quads);
    }
    double anon = 0, file = 0;
    residentSplit(anon, file);
    std::printf("resident now: %.1f MiB anonymous, %.1f MiB of mapped files (libraries)\n", anon, file);
    std::printf("peak RSS after every screen (%zu): %.1f MiB (resident now %.1f MiB)\n", qa::sceneNames().size(),
                bench::peakRssMiB(), bench::residentMiB());
    return 0;
}
