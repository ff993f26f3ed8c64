// The game in a browser page. The page (index.html) starts it once it holds the tab lock and
// has read the saves in, with the arguments:
//   --data-dir DIR       the writable folder, kept in the browser's storage by the page
//   --script FILE        play the QA script FILE on the virtual clock instead of the game
//   --source NAME        the script's name in its error messages (its path or URL in the page)
// The browser owns the loop: the game's frame is handed to it, on animation frames for play and
// on timers for a QA script, so that a headless browser's virtual time runs a script as fast
// as it can be drawn.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "core/AdsBridge.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Store.h"
#include "engine/render/Renderer.h"
#include "engine/sdl/Window.h"
#include "platform/qa/Dump.h"
#include "platform/qa/Script.h"
#include "platform/qa/TestHost.h"
#include "platform/web/WebBridge.h"

namespace {

constexpr const char* kResources = "/res";

// --- the page's side (index.html defines these on Module) ---

// Copies the data folder to the browser's lasting storage.
EM_JS(void, keepDataInPage, (), { Module.orvandelKeepData(); });
// The QA result, as JSON text, for the page to append.
EM_JS(void, qaFinishedInPage, (const char* json), { Module.orvandelQaFinished(UTF8ToString(json)); });
// The first frame is drawn: the page keeps the time since it started loading (cold start).
EM_JS(void, firstFrameToPage, (), {
    document.documentElement.dataset.firstFrameMs = performance.now().toFixed(0);
    console.log('first frame after ' + document.documentElement.dataset.firstFrameMs + ' ms');
});
// The game has ended (its exit popup): there is no process to leave, so the page says so.
EM_JS(void, gameEndedInPage, (), { Module.orvandelGameEnded(); });
// A small picture of the frame for the page to continue the screen around the canvas.
EM_JS(void, backdropToPage, (const uint8_t* rgba, int width, int height),
      { Module.orvandelBackdrop(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height); });

struct Arguments {
    std::string dataDir, script, source;  // a script without a data folder gets a fresh one
};

Arguments parseArguments(int argc, char** argv) {
    Arguments a;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i], value = argv[i + 1];
        if (flag == "--data-dir") a.dataDir = value;
        if (flag == "--script") a.script = value;
        if (flag == "--source") a.source = value;
    }
    if (a.source.empty()) a.source = a.script;
    return a;
}

std::string base64(const std::string& bytes) {
    static const char* kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const uint32_t v = uint8_t(bytes[i]) << 16 | uint8_t(bytes[i + 1]) << 8 | uint8_t(bytes[i + 2]);
        for (int shift : {18, 12, 6, 0}) out += kDigits[(v >> shift) & 63];
    }
    if (i + 1 == bytes.size()) {
        const uint32_t v = uint8_t(bytes[i]) << 16;
        out += kDigits[(v >> 18) & 63];
        out += kDigits[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        const uint32_t v = uint8_t(bytes[i]) << 16 | uint8_t(bytes[i + 1]) << 8;
        out += kDigits[(v >> 18) & 63];
        out += kDigits[(v >> 12) & 63];
        out += kDigits[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// --- play ---

struct Game {
    AppDelegate app;
    engine::WindowHost host{app};
    double nextFrameMs = 0;
    uint64_t frames = 0;
    bool hidden = false, drawn = false;
};

// Every second or so, the frame shrunk to 12 × 16 points: the page blurs it up around the
// canvas, so that the space a viewport has beyond the picture continues the screen.
void sendBackdrop() {
    engine::Renderer* renderer = engine::Director::getInstance().getRenderer();
    if (!renderer) return;
    constexpr int kW = 12, kH = 16;
    constexpr int kCellW = engine::Renderer::kFrameWidth / kW, kCellH = engine::Renderer::kFrameHeight / kH;
    const std::vector<uint8_t> frame = renderer->readFramePixels();
    if (frame.size() < size_t(engine::Renderer::kFrameWidth) * engine::Renderer::kFrameHeight * 4) return;
    std::vector<uint8_t> small(kW * kH * 4);
    for (int cy = 0; cy < kH; ++cy)
        for (int cx = 0; cx < kW; ++cx) {
            uint64_t sum[4] = {0, 0, 0, 0};
            // Every fourth pixel each way is enough for an average that is blurred anyway.
            for (int y = cy * kCellH; y < (cy + 1) * kCellH; y += 4)
                for (int x = cx * kCellW; x < (cx + 1) * kCellW; x += 4)
                    for (int c = 0; c < 4; ++c)
                        sum[c] += frame[(size_t(y) * engine::Renderer::kFrameWidth + x) * 4 + c];
            const uint64_t n = uint64_t(kCellW / 4) * (kCellH / 4);
            for (int c = 0; c < 4; ++c) small[(cy * kW + cx) * 4 + c] = uint8_t(sum[c] / n);
            small[(cy * kW + cx) * 4 + 3] = 255;
        }
    backdropToPage(small.data(), kW, kH);
}

void gameFrame(void* arg) {
    Game& game = *static_cast<Game*>(arg);
    // Animation frames come at the display's rate; the game's frames are 1/60 s each, so a
    // faster display skips some calls, and after a stall the game goes on from now.
    constexpr double kFrameMs = 1000.0 / 60.0;
    const double now = emscripten_get_now();
    if (now + 2.0 < game.nextFrameMs) return;
    game.nextFrameMs = std::max(game.nextFrameMs + kFrameMs, now - kFrameMs);
    if (!game.host.frame()) {
        emscripten_cancel_main_loop();
        engine::Store::getInstance().flush();
        game.host.stop();
        gameEndedInPage();
        return;
    }
    if (!game.drawn) {
        game.drawn = true;
        firstFrameToPage();
    }
    // From the first frame on, so that the page never shows its plain colour for long.
    if (game.frames++ % 60 == 0) sendBackdrop();
}

// A hidden tab draws no animation frames: the game goes to the background as a minimised
// desktop window does (the timers stop, the music pauses).
EM_BOOL visibilityChanged(int, const EmscriptenVisibilityChangeEvent* event, void* arg) {
    Game& game = *static_cast<Game*>(arg);
    const bool hidden = event->hidden != 0;
    if (hidden == game.hidden) return EM_TRUE;
    game.hidden = hidden;
    if (hidden) {
        game.app.applicationDidEnterBackground();
    } else {
        game.app.applicationWillEnterForeground();
    }
    return EM_TRUE;
}

int play(const Arguments& arguments) {
    const std::string dataDir = arguments.dataDir.empty() ? "/data" : arguments.dataDir;
    auto& files = engine::Files::getInstance();
    files.setResourceDirectory(kResources);
    files.setWritablePath(dataDir);
    engine::Store& store = engine::Store::getInstance();
    store.setOnSaved(keepDataInPage);
    store.open(dataDir);
    engine::Audio::getInstance().init(false);
    engine::Platform::setInteractive(true);
    core::setBridge(std::make_unique<platform::WebBridge>());
    static Game game;  // lives as long as the page: the browser calls its frames
    engine::WindowOptions window;
    window.width = engine::Renderer::kFrameWidth;
    window.height = engine::Renderer::kFrameHeight;
    if (!game.host.start(window)) return game.host.exitStatus();
    // The page is still loading: the first screen's pictures are decoded and uploaded now, and
    // the screen drawn once aside to have the browser compile the drawing code, not in its first
    // frame (the cold start counts them either way).
    engine::Director& director = engine::Director::getInstance();
    director.uploadPicturesBeforeFirstFrame();
    if (engine::Scene* first = director.getRunningScene()) director.drawOnceAside(*first);
    emscripten_set_visibilitychange_callback(&game, EM_FALSE, visibilityChanged);
    emscripten_set_main_loop_arg(gameFrame, &game, 0, 0);
    return 0;
}

// --- a QA script ---

struct QaRun {
    std::unique_ptr<qa::TestHost> host;
    std::unique_ptr<qa::ScriptPlayer> player;
};

// What the page appends when the script is over: status, message and every file the script
// wrote (a dump's JSON text, a shot as a data: URL).
std::string qaResult(const qa::ScriptResult& result, const std::vector<std::string>& written,
                     const std::map<std::string, std::vector<double>>& frameTimes = {}) {
    nlohmann::json files = nlohmann::json::object();
    for (const std::string& name : written) {
        const std::string bytes = readWhole(name);
        if (std::filesystem::path(name).extension() == ".png")
            files[name] = "data:image/png;base64," + base64(bytes);
        else
            files[name] = bytes;
    }
    // Beside the files: each screen's frame times, by the game's own timer.
    nlohmann::json times = nlohmann::json::object();
    for (const qa::FrameTimeStats& s : qa::frameTimeStats(frameTimes))
        times[s.screen] = {{"frames", s.frames}, {"median_ms", s.medianMs}, {"p99_ms", s.p99Ms}};
    nlohmann::json out = {{"status", result.ok ? "done" : "error"},
                          {"message", result.error},
                          {"files", std::move(files)},
                          {"frame_times", std::move(times)}};
    return out.dump();
}

void qaFrames(void* arg) {
    QaRun& run = *static_cast<QaRun*>(arg);
    // As many frames as fit in a few milliseconds, then the page's turn (its timers, its drawing).
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(8);
    while (run.player->step()) {
        if (std::chrono::steady_clock::now() >= until) return;
    }
    emscripten_cancel_main_loop();
    engine::Store::getInstance().flush();
    // Also on the console: under a headless browser's virtual time the clock stands still
    // inside a task, so frame times mean something only in a run on the real clock.
    for (const qa::FrameTimeStats& s : qa::frameTimeStats(run.player->frameTimes()))
        std::printf("frame times: %s: %zu frames, median %.2f ms, p99 %.2f ms\n", s.screen.c_str(), s.frames,
                    s.medianMs, s.p99Ms);
    qaFinishedInPage(qaResult(run.player->result(), run.player->writtenFiles(), run.player->frameTimes()).c_str());
}

int playScript(const Arguments& arguments) {
    static QaRun run;
    const std::string text = readWhole(arguments.script);
    std::vector<qa::ScriptCommand> commands;
    qa::ScriptResult parsed = qa::parseScript(arguments.source, text, commands);
    if (!parsed.ok) {
        qaFinishedInPage(qaResult(parsed, {}).c_str());
        return 0;
    }
    engine::Store::getInstance().setOnSaved(keepDataInPage);
    qa::HostOptions options;
    options.dataDir = arguments.dataDir;
    options.resourceDir = kResources;
    run.host = std::make_unique<qa::TestHost>(options);
    run.host->boot();
    // As the page does for play: the script's first frame is not the first that draws anything.
    if (engine::Scene* first = engine::Director::getInstance().getRunningScene())
        engine::Director::getInstance().drawOnceAside(*first);
    run.player = std::make_unique<qa::ScriptPlayer>(*run.host, arguments.source, std::move(commands));
    run.player->timeFrames();  // the page reports them with the result
    emscripten_set_main_loop_arg(qaFrames, &run, 0, 0);
    // On timers, not animation frames: a headless browser's virtual time runs these at once.
    emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, 0);
    return 0;
}

}  // namespace

// The game's state as a QA dump has it, for the page's tests to read while the game plays
// (Module.UTF8ToString(Module._orvandel_state())).
extern "C" EMSCRIPTEN_KEEPALIVE const char* orvandel_state() {
    static std::string text;
    text = qa::dumpState().dump();
    return text.c_str();
}

int main(int argc, char** argv) {
    const Arguments arguments = parseArguments(argc, argv);
    engine::log("orvandel %s in the browser", ORVANDEL_VERSION);
    if (!arguments.script.empty()) return playScript(arguments);
    return play(arguments);
}
