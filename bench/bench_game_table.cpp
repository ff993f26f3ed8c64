// The whole game's figures in one table, each beside its goal: per screen the median and p99
// frame cost (update + draw, finished on the GPU) over the bot's playthrough; per kind of frame a
// child feels (a switch's first frame, the frame before it that builds the scene, the camera
// tap's frame, the first frames of each touch) the worst; cold start to the first drawn frame,
// the scene switch, peak RSS, anonymous memory and the game's own share of it (less the
// GL driver's setup), and the headless bot's speed against real time.
//
//   taskset -c 0,1 build-rel/bench/bench_game_table [--resources DIR] [--slow]
//
// --slow lists every frame of the playthrough over 16.7 ms with its step, the share of the
// frame that was drawn again and the pixels filled.
#include <SDL2/SDL.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "FrameBench.h"
#include "engine/Director.h"
#include "engine/Events.h"
#include "engine/Texture.h"
#include "engine/render/Renderer.h"
#include "platform/MemoryPolicy.h"
#include "platform/qa/Autoplay.h"
#include "platform/qa/TestHost.h"

using namespace engine;

namespace {

using bench::Clock;
using bench::finishGL;
using bench::msSince;

// Nearest rank: the smallest time that at least `percent` % of the frames do not exceed.
double percentile(std::vector<double> v, int percent) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t rank = (v.size() * size_t(percent) + 99) / 100;
    return v[std::min(v.size(), std::max<size_t>(rank, 1)) - 1];
}

void row(const std::string& what, const char* unit, double value, const char* goal, bool met) {
    std::printf("%-34s %10.2f %-3s  %-16s %s\n", what.c_str(), value, unit, goal, met ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
    platform::applyMemoryPolicy();
    const auto processStart = Clock::now();
    qa::HostOptions options;
    bool listSlow = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--resources") && i + 1 < argc) {
            options.resourceDir = argv[++i];
        } else if (!std::strcmp(argv[i], "--slow")) {
            listSlow = true;
        } else {
            std::fprintf(stderr, "usage: %s [--resources DIR] [--slow]\n", argv[0]);
            return 2;
        }
    }

    // Cold start: the renderer, the store and the game booted, to the first frame drawn.
    double coldStart = 0;
    std::map<std::string, std::vector<double>> frames;   // per scene, in order of first showing
    std::map<std::string, std::vector<double>> filled;   // pixels filled per frame, in frames' worth
    std::map<std::string, std::vector<double>> redrawn;  // the share of the frame drawn again
    std::vector<std::string> order;
    std::vector<double> switches;
    // The frames of each kind a child feels: a new screen's first frame, the frame before it
    // (which builds the new scene), the frame a capture is read back in, and the first frames of
    // each touch (a tool picked up and its first strokes).
    std::vector<double> switchInFrames, buildFrames, cameraFrames, touchStartFrames;
    constexpr int kTouchStartFrames = 10;
    int touchFrames = 0;
    // Each switch in detail, and where the resident set peaked (sampled after every frame).
    struct Switch {
        std::string from, to;
        double buildMs, showMs, rssBefore, rssAfter;
    };
    std::vector<Switch> switchLog;
    double rssTop = 0, peakSeen = 0;
    std::string rssTopAt, peakAt = "start-up";
    double drawnVirtual = 0, drawnWall = 0;
    double anonTop = 0, ownTop = 0, driverSetup = 0;
    std::string anonTopAt, peakPictures;
    bool drawnOk = false;
    {
        qa::TestHost host(options);
        host.boot();
        // As a window draws them: no frame waits for a capture's file.
        Director::getInstance().setCaptureTiming(Director::CaptureTiming::WhenWritten);
        host.frames(1);
        finishGL();
        coldStart = msSince(processStart);

        // The bot's playthrough, every frame drawn and timed. A scene switch costs the frame that
        // builds the new scene (its factory runs in the old scene's frame) and the frame that
        // shows it (its pictures upload): the two are counted together.
        std::string scene = host.sceneName();
        double previous = 0, rssPrevious = bench::residentMiB();
        qa::AutoplayOptions bot;
        std::string step = "the start";
        bot.afterStep = [&](const std::string& level, const std::string& done) { step = level + ", after " + done; };
        Renderer* renderer = Director::getInstance().getRenderer();
        bot.frame = [&] {
            const uint64_t filledBefore = renderer->filledPixels();
            const size_t capturesBefore = Director::getInstance().capturesBeingWritten();
            const auto t0 = Clock::now();
            host.frames(1);
            finishGL();
            const double ms = msSince(t0);
            const std::string now = host.sceneName();
            if (!frames.count(now)) order.push_back(now);  // before anything below makes its entry
            const double rss = bench::residentMiB();
            if (Director::getInstance().capturesBeingWritten() > capturesBefore) cameraFrames.push_back(ms);
            touchFrames = EventDispatcher::getInstance().isTouchDown() ? touchFrames + 1 : 0;
            if (touchFrames > 0 && touchFrames <= kTouchStartFrames) touchStartFrames.push_back(ms);
            if (host.memory().sample())
                host.memory().notePeakAt(now + " frame " + std::to_string(frames[now].size()),
                                         TextureCache::getInstance().contents());
            if (now != scene) {
                switchInFrames.push_back(ms);
                buildFrames.push_back(previous);
                switches.push_back(previous + ms);
                switchLog.push_back({scene, now, previous, ms, rssPrevious, rss});
                scene = now;
            }
            if (const double p = bench::peakRssMiB(); p > peakSeen) {
                peakSeen = p;  // the peak may fall inside a frame, between two samples
                peakAt = now + " frame " + std::to_string(frames[now].size());
            }
            if (rss > rssTop) {
                rssTop = rss;
                rssTopAt = now + " frame " + std::to_string(frames[now].size());
            }
            frames[now].push_back(ms);
            constexpr double kFramePixels = Renderer::kFrameWidth * Renderer::kFrameHeight;
            filled[now].push_back(double(renderer->filledPixels() - filledBefore) / kFramePixels);
            double boxes = 0;
            for (const PixelBox& b : renderer->lastDrawnBoxes()) boxes += double(b.area());
            redrawn[now].push_back(boxes / kFramePixels);
            previous = ms;
            if (listSlow && ms > 16.7) {
                const Director::FramePhases& p = Director::getInstance().lastFramePhases();
                std::printf("slow frame %6.2f ms on %s (%s): %.0f %% drawn again, %.2f frames' worth filled\n", ms,
                            now.c_str(), step.c_str(), 100 * redrawn[now].back(), filled[now].back());
                std::printf(
                    "    update %.1f, switch %.1f, release %.1f, draw %.1f, preloads %.1f, after %.1f, "
                    "the driver's finish %.1f ms\n",
                    p.update, p.sceneSwitch, p.release, p.draw, p.preloads, p.after,
                    ms - (p.update + p.sceneSwitch + p.release + p.draw + p.preloads + p.after));
            }
            rssPrevious = rss;
        };
        const auto t0 = Clock::now();
        const qa::AutoplayReport report = qa::autoplay(host, bot);
        drawnWall = msSince(t0) / 1000.0;
        drawnVirtual = report.virtualSeconds;
        drawnOk = report.ok;
        if (!report.ok) std::fprintf(stderr, "the drawn playthrough stopped: %s\n", report.failure.c_str());
        anonTop = host.memory().anonymousPeakMiB();
        ownTop = host.memory().ownPeakMiB();
        driverSetup = host.memory().driverSetupMiB();
        anonTopAt = host.memory().peakAt();
        peakPictures = host.memory().describePeakHeap() + host.memory().describePeakTextures() +
                       host.memory().describePeakPictures();
    }
    const double peak = bench::peakRssMiB();

    // The headless bot as `--autoplay --headless` plays: undrawn, drawing from the photo level on.
    double speed = 0;
    bool undrawnOk = false;
    {
        qa::HostOptions undrawn = options;
        undrawn.renderer = false;
        qa::TestHost host(undrawn);
        host.boot();
        bool drawing = false;
        qa::AutoplayOptions bot;
        bot.frame = [&] {
            if (!drawing && host.sceneName() == "PhotoView") {
                Director::getInstance().setRenderer(Renderer::createHeadless());
                drawing = true;
            }
            host.frames(1);
        };
        const auto t0 = Clock::now();
        const qa::AutoplayReport report = qa::autoplay(host, bot);
        const double wall = msSince(t0) / 1000.0;
        undrawnOk = report.ok;
        speed = wall > 0 ? report.virtualSeconds / wall : 0;
        if (!report.ok) std::fprintf(stderr, "the headless playthrough stopped: %s\n", report.failure.c_str());
        std::printf("headless autoplay: %.1f s of play in %.3f s; drawn: %.1f s of play in %.1f s (%.1fx)\n",
                    report.virtualSeconds, wall, drawnVirtual, drawnWall, drawnWall > 0 ? drawnVirtual / drawnWall : 0);
    }

    std::printf("\n%-34s %8s %8s %8s %10s\n", "scene switch", "build", "show", "total", "RSS after");
    for (const Switch& s : switchLog)
        std::printf("%-34s %5.1f ms %5.1f ms %5.1f ms %6.1f MiB (%+.1f)\n", (s.from + " -> " + s.to).c_str(), s.buildMs,
                    s.showMs, s.buildMs + s.showMs, s.rssAfter, s.rssAfter - s.rssBefore);
    std::printf("resident set sampled after each frame: highest %.1f MiB, in %s\n", rssTop, rssTopAt.c_str());
    std::printf("anonymous memory sampled after each frame: highest %.1f MiB, in %s\n", anonTop, anonTopAt.c_str());
    std::printf(
        "the game's own memory: the anonymous memory less the %.1f MiB that making the renderer added "
        "(the driver's setup)\n",
        driverSetup);
    std::printf("%s", peakPictures.c_str());
    std::printf("peak RSS during the playthrough: %.1f MiB, last raised in %s; %.1f MiB with the teardown\n", peakSeen,
                peakAt.c_str(), peak);

    // What the frame times follow, without the noise of a shared machine: the pixels sent to
    // the software driver to fill, in frames' worth (1 = every pixel of the frame once).
    // Beside it, the share of the frame drawn again.
    std::printf("\n%-34s %8s %8s %8s | %8s %8s\n", "pixels filled per frame", "median", "p99", "mean", "redrawn",
                "p99");
    for (const std::string& scene : order) {
        const std::vector<double>& v = filled[scene];
        double sum = 0;
        for (double f : v) sum += f;
        std::printf("%-34s %8.2f %8.2f %8.2f | %8.2f %8.2f\n", scene.c_str(), percentile(v, 50), percentile(v, 99),
                    v.empty() ? 0 : sum / double(v.size()), percentile(redrawn[scene], 50),
                    percentile(redrawn[scene], 99));
    }

    std::printf("\n%-34s %10s %-3s  %-16s %s\n", "figure", "value", "", "goal", "");
    for (const std::string& scene : order) {
        const std::vector<double>& v = frames[scene];
        const double median = percentile(v, 50), p99 = percentile(v, 99);
        const std::string name = scene + " (" + std::to_string(v.size()) + " frames)";
        row(name + " median", "ms", median, "<= 4 ms", median <= 4.0);
        row(name + " p99", "ms", p99, "< 16.7 ms", p99 < 16.7);
    }
    auto worstRow = [](const std::string& what, const std::vector<double>& v) {
        const double worst = v.empty() ? 0 : *std::max_element(v.begin(), v.end());
        row(what + " (worst of " + std::to_string(v.size()) + ")", "ms", worst, "< 16.7 ms", worst < 16.7);
    };
    worstRow("switch-in frames", switchInFrames);
    worstRow("frames building the next scene", buildFrames);
    worstRow("camera frames", cameraFrames);
    worstRow("first frames of each touch", touchStartFrames);
    row("cold start to first frame", "ms", coldStart, "<= 300 ms", coldStart <= 300);
    const double worstSwitch = switches.empty() ? 0 : *std::max_element(switches.begin(), switches.end());
    row("scene switch (worst of " + std::to_string(switches.size()) + ")", "ms", worstSwitch, "<= 50 ms",
        worstSwitch <= 50);
    row("scene switch (median)", "ms", percentile(switches, 50), "<= 50 ms", percentile(switches, 50) <= 50);
    row("peak RSS", "MiB", peak, "<= 140 MiB", peak <= 140);
    std::printf("%-34s %10.2f %-3s  %s\n", "anonymous memory at its peak", anonTop, "MiB", "(the driver's with it)");
    row("the game's own memory at its peak", "MiB", ownTop, "<= 48 MiB", ownTop <= 48);
    row("headless autoplay speed", "x", speed, ">= 20x real", speed >= 20);
    if (!drawnOk || !undrawnOk) {
        std::printf("the bot did not finish every level: the figures cover only what it played\n");
        return 1;
    }
    return 0;
}
