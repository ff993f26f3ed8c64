// The `orvandel` executable: the game in a window, or headless on the virtual clock for QA.
#include <SDL.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "app/AppDelegate.h"
#include "core/Settings.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Store.h"
#include "engine/render/Renderer.h"
#include "platform/MemoryPolicy.h"
#include "platform/UserFolders.h"
#include "platform/bridge/DesktopBridge.h"
#include "platform/qa/Autoplay.h"
#include "platform/qa/Monkey.h"
#include "platform/qa/Script.h"
#include "platform/qa/TestHost.h"
#include "platform/qa/Tour.h"

#if __has_include("engine/sdl/Window.h")
#include "engine/sdl/Window.h"
#define ORVANDEL_HAS_WINDOW 1
#endif

namespace {

constexpr const char* USAGE_RUN =
    "usage: orvandel [options]\n"
    "  --headless            no window, silent audio, virtual clock in exact 1/60 s frames\n"
    "  --script FILE         play a QA script, then exit (with --headless)\n"
    "  --data-dir DIR        writable directory (store, screenshot.png)\n"
    "  --resources DIR       asset folder\n"
    "  --monkey N            N random touches, drags and back keys on every screen (headless)\n"
    "  --seed S              the monkey's seed (default 1); the same seed replays the same events\n"
    "  --draw                with --monkey or --autoplay: draw every frame too (a hundred times slower)\n"
    "  --autoplay            the bot plays every level from the map to its done button\n"
    "  --shots DIR           with --autoplay: a picture after every step, and DIR/index.html\n"
    "  --dump FILE           with --autoplay: the game's state at the end, as a script's dump\n"
    "  --frame-times         with --script: each screen's median and p99 frame time at the end\n"
    "  --version             the version\n"
    "  --help                this text\n";

constexpr const char* USAGE_SETTINGS =
    "settings, each also a line `KEY = VALUE` of /etc/orvandel.conf or, over it, of\n"
    "$XDG_CONFIG_HOME/orvandel/orvandel.conf (~/.config/orvandel/orvandel.conf); the command line\n"
    "wins over both. --KEY=VALUE or --KEY VALUE, for true/false also --KEY and --noKEY; a '-' may\n"
    "stand for '_' (--privacy-url):\n";

std::string usage() {
    return USAGE_RUN + std::string(USAGE_SETTINGS) + core::settingsHelp();
}

struct Options {
    bool headless = false;
    std::string script, dataDir, resources, shots, dump;
    engine::WindowOptions window;  // from the settings
    uint64_t monkey = 0, seed = 1;
    bool draw = false, autoplay = false, frameTimes = false;
    bool windowSizeGiven = false;  // headless, the picture is then fitted into a window of that size
};

// The bot plays in the window where there is a display to show it on, headless elsewhere.
bool displayWanted() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

int usageError(const std::string& message) {
    std::cerr << "orvandel: " << message << "\n" << usage();
    return 2;
}

struct CommandLineSetting {
    std::string key, value;
};

enum class SettingArgument { NotASetting, Taken, Bad };

// `--KEY=VALUE`, `--KEY VALUE`, and for a true/false key also `--KEY` (true), `--KEY true|false`
// and `--noKEY` (false). A '-' in KEY reads as '_', so --privacy-url is privacy_url.
SettingArgument takeSettingArgument(int argc, char** argv, int& i, std::vector<CommandLineSetting>& out,
                                    std::string& error) {
    const std::string_view flag = argv[i];
    if (!flag.starts_with("--")) return SettingArgument::NotASetting;
    std::string name(flag.substr(2));
    std::optional<std::string> value;
    if (const auto equals = name.find('='); equals != std::string::npos) {
        value = name.substr(equals + 1);
        name.resize(equals);
    }
    std::replace(name.begin(), name.end(), '-', '_');
    const core::SettingKey* key = core::findSettingKey(name);
    if (!key && !value && name.starts_with("no")) {
        key = core::findSettingKey(std::string_view(name).substr(2));
        if (!key || key->kind != core::SettingKind::Boolean) return SettingArgument::NotASetting;
        out.push_back({key->name, "false"});
        return SettingArgument::Taken;
    }
    if (!key) return SettingArgument::NotASetting;
    if (!value) {
        const bool next = i + 1 < argc;
        if (key->kind == core::SettingKind::Boolean) {
            value = "true";
            if (next && (std::string_view(argv[i + 1]) == "true" || std::string_view(argv[i + 1]) == "false"))
                value = argv[++i];
        } else if (next) {
            value = argv[++i];
        } else {
            error = std::string(flag) + " needs a " + key->value;
            return SettingArgument::Bad;
        }
    }
    out.push_back({key->name, *value});
    return SettingArgument::Taken;
}

// The asset folder must exist and hold the game's pictures, or the game would start without
// any way on. The splash picture stands for them: it is the first thing drawn.
bool checkResources(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        std::cerr << "orvandel: the asset folder '" << folder << "' does not exist (see --resources)\n";
        return false;
    }
    if (!fs::is_regular_file(fs::path(folder) / "splash_bg.png", ec)) {
        std::cerr << "orvandel: '" << folder << "' holds no game pictures (no splash_bg.png; see --resources)\n";
        return false;
    }
    return true;
}

// A data folder given on the command line must be a folder, or one that can be made: a file
// there would leave the game running on defaults, with nowhere to keep anything.
bool checkDataFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code made, seen;
    fs::create_directories(folder, made);
    if (fs::is_directory(folder, seen)) return true;
    if (fs::exists(folder, seen))
        std::cerr << "orvandel: the data folder '" << folder << "' is a file, not a folder (see --data-dir)\n";
    else
        std::cerr << "orvandel: the data folder '" << folder << "' cannot be made: " << made.message()
                  << " (see --data-dir)\n";
    return false;
}

// Headless runs end on SIGTERM and SIGINT with the shell's status for them. Nothing unflushed
// is worth keeping, and the store survives being cut off at any moment.
void endOnTerminationSignals() {
    const auto end = [](int signal) { _exit(128 + signal); };
    std::signal(SIGTERM, end);
    std::signal(SIGINT, end);
}

// The installed asset folder (../share/orvandel/res beside the executable), then the build's,
// then "res" beside the executable.
std::string defaultResources() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    const fs::path installed = exe.parent_path().parent_path() / "share/orvandel/res";
    if (!ec && fs::is_directory(installed, ec)) return installed.string();
    if (fs::is_directory(ORVANDEL_DEFAULT_RESOURCES, ec)) return ORVANDEL_DEFAULT_RESOURCES;
    return ec ? "res" : (exe.parent_path() / "res").string();
}

// One game per data folder: two copies would write one store. The lock goes with the process,
// however it ends.
bool lockDataFolder(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string path = (std::filesystem::path(folder) / "orvandel.lock").string();
    // A link planted at the lock's name is not followed (it could make a file anywhere the
    // player may write); the game then runs unlocked, as in a folder it cannot lock in.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return true;                             // a folder we cannot lock in is reported by the store itself
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;  // kept open (and locked) until exit
    ::close(fd);
    std::cerr << "orvandel: the game is already running with the data folder '" << folder << "'\n";
    return false;
}

// Digits only, so a typo is refused instead of read as 0.
bool parseCount(const std::string& text, uint64_t& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

int runMonkey(qa::TestHost& host, const Options& options) {
    qa::reportMonkeyCrashes();
    qa::MonkeyOptions monkey;
    monkey.events = options.monkey;
    monkey.seed = options.seed;
    monkey.reportEvery = 100000;
    monkey.progress = [](const std::string& line) { std::cerr << line << std::endl; };
    std::cerr << "monkey: " << monkey.events << " events, seed " << monkey.seed << std::endl;
    const qa::MonkeyReport report = qa::runMonkey(host, monkey);
    std::cout << "monkey: " << report.events << " events, seed " << monkey.seed << ", " << report.virtualSeconds
              << " s of play, " << report.leaves << " screens left, " << report.exits << " exits\n";
    for (const auto& [screen, count] : report.perScreen) std::cout << "  " << screen << " " << count << "\n";
    if (!report.ok) {
        std::cerr << report.failure << "\n";
        if (!report.state.is_null()) {
            std::ofstream("monkey-failure.json") << report.state.dump(1) << "\n";
            std::cerr << "monkey: the game's state at the failure is in monkey-failure.json\n";
        }
        return 1;
    }
    std::cout << "monkey: no failure\n";
    if (options.draw) {
        qa::MemoryWatch& memory = host.memory();
        std::printf(
            "memory: peak RSS %.1f MiB, the driver's setup %.1f MiB, anonymous %.1f MiB and own %.1f MiB at "
            "its peak (%s)\n",
            qa::peakResidentMiB(), memory.driverSetupMiB(), memory.anonymousPeakMiB(), memory.ownPeakMiB(),
            memory.peakAt().c_str());
        std::cout << memory.describePeakHeap() << memory.describePeakTextures() << memory.describePeakPictures();
    }
    return 0;
}

// How the bot's frames pass: as fast as they can (headless, on the virtual clock), or one every
// 1/60 s in a window, which keeps answering the desktop and can be closed.
struct BotPace {
    bool realTime = false;
    bool closed = false;
    std::chrono::steady_clock::time_point next = std::chrono::steady_clock::now();

    void afterFrame() {
        if (!realTime) return;
        for (SDL_Event event; SDL_PollEvent(&event);)
            if (event.type == SDL_QUIT) {
                closed = true;
                engine::Director::getInstance().end();
            }
        next += std::chrono::microseconds(16667);
        const auto now = std::chrono::steady_clock::now();
        if (next > now)
            std::this_thread::sleep_until(next);
        else if (now - next > std::chrono::milliseconds(100))
            next = now;  // far behind (a slow frame): catch up with the clock, not with every lost frame
    }
};

int runAutoplay(qa::TestHost& host, const Options& options, BotPace pace = {}) {
    namespace fs = std::filesystem;
    qa::AutoplayOptions bot;
    std::vector<qa::TourShot> shots;
    bot.afterStep = [&](const std::string& level, const std::string& step) {
        std::cout << "autoplay: " << level << ": " << step << " (" << host.time() << " s)" << std::endl;
        if (options.shots.empty()) return;
        char number[8];
        std::snprintf(number, sizeof number, "%03d", int(shots.size() + 1));
        const std::string file = std::string(number) + "-" + qa::shotSlug(level) + "-" + qa::shotSlug(step) + ".png";
        if (host.shot((fs::path(options.shots) / file).string()))
            shots.push_back({file, host.sceneName(), level + ": " + step});
    };
    // Without drawing, the photo level's camera would have no frame to take: drawing starts
    // with it.
    bool drawing = engine::Director::getInstance().getRenderer() != nullptr;
    bot.frame = [&] {
        if (!drawing && host.sceneName() == "PhotoView") {
            engine::Director::getInstance().setRenderer(engine::Renderer::createHeadless());
            drawing = true;
        }
        host.frames(1);
        pace.afterFrame();
    };
    const qa::AutoplayReport report = qa::autoplay(host, bot);
    if (pace.closed) {
        std::cerr << "autoplay: stopped, the window was closed\n";
        return 1;
    }
    if (!options.shots.empty()) {
        if (!qa::writeTourIndex(options.shots, shots)) {
            std::cerr << "autoplay: cannot write " << (fs::path(options.shots) / "index.html").string() << "\n";
            return 1;
        }
        std::cout << "autoplay: " << shots.size() << " pictures and index.html in " << options.shots << "\n";
    }
    if (!options.dump.empty()) std::ofstream(options.dump) << host.dump().dump(1) << "\n";
    if (!report.ok) {
        std::cerr << "autoplay: " << report.failure << "\n";
        return 1;
    }
    std::cout << "autoplay: all " << report.completed.size() << " levels completed in " << report.virtualSeconds
              << " s\n";
    return 0;
}

int runHeadless(const Options& options) {
    if (!options.dataDir.empty() && !lockDataFolder(options.dataDir)) return 0;
    qa::HostOptions hostOptions;
    hostOptions.dataDir = options.dataDir;  // empty: a fresh temporary directory, so runs repeat exactly
    hostOptions.resourceDir = options.resources;
    if (options.windowSizeGiven)
        hostOptions.windowSize = engine::Size(float(options.window.width), float(options.window.height));
    // The monkey plays the game's logic only, unless asked to draw: drawing costs a hundred times
    // what a frame's logic does, and a million events must fit in a night.
    // The headless bot likewise plays without drawing unless asked to draw or take pictures.
    if ((options.monkey || options.autoplay) && !options.draw && options.shots.empty()) hostOptions.renderer = false;
    hostOptions.watchMemory = options.monkey && options.draw;
    qa::TestHost host(hostOptions);
    host.boot();
    if (options.monkey) return runMonkey(host, options);
    if (options.autoplay) {
        std::error_code ec;
        if (!options.shots.empty() && !std::filesystem::create_directories(options.shots, ec) && ec) {
            std::cerr << "orvandel: cannot make the folder '" << options.shots << "'\n";
            return 1;
        }
        return runAutoplay(host, options);
    }
    if (options.script.empty()) {
        host.advance(10.0);
        return 0;
    }
    std::map<std::string, std::vector<double>> frameTimes;
    qa::ScriptResult result = qa::runScriptFile(host, options.script, options.frameTimes ? &frameTimes : nullptr);
    if (options.frameTimes)
        for (const qa::FrameTimeStats& s : qa::frameTimeStats(frameTimes))
            std::printf("frame times: %s: %zu frames, median %.2f ms, p99 %.2f ms\n", s.screen.c_str(), s.frames,
                        s.medianMs, s.p99Ms);
    if (!result.ok) {
        std::cerr << result.error << "\n";
        return 1;
    }
    return 0;
}

#ifdef ORVANDEL_HAS_WINDOW
// Whether a real window can be opened. Without a display SDL falls back to drivers that draw
// nowhere, and the game would run unseen until killed.
bool displayAvailable() {
    engine::QuietStderr quiet;  // the probes of absent display servers are not the player's business
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const bool invisible = driver == "offscreen" || driver == "dummy" || driver == "evdev";
    return !invisible || (asked && driver == asked);
}
#endif

#ifdef ORVANDEL_HAS_WINDOW
// The bot in a window at real speed, to watch it play: the same host as headless (its own data
// folder, the recording bridge, silent), drawing into a window.
int runWindowedAutoplay(const Options& options) {
    if (!options.dataDir.empty() && !lockDataFolder(options.dataDir)) return 0;
    qa::HostOptions hostOptions;
    hostOptions.dataDir = options.dataDir;
    hostOptions.resourceDir = options.resources;
    hostOptions.renderer = false;
    hostOptions.window = true;
    qa::TestHost host(hostOptions);
    auto renderer = engine::Renderer::createWindowed(options.window);
    if (!renderer) {
        std::cerr << "orvandel: cannot open a window to play in; run with --headless\n";
        return 2;
    }
    engine::Director::getInstance().setRenderer(std::move(renderer));
    host.boot();
    BotPace pace;
    pace.realTime = true;
    return runAutoplay(host, options, pace);
}
#endif

int runWindowed(const Options& options) {
#ifdef ORVANDEL_HAS_WINDOW
    if (!displayAvailable()) {
        std::cerr << "orvandel: no display to open a window on; to watch the game play itself without one, run "
                     "orvandel --headless --autoplay --shots DIR (a picture of every step, and DIR/index.html)\n";
        return 2;
    }
    if (options.autoplay) return runWindowedAutoplay(options);
    std::string dataDir = options.dataDir;
    if (dataDir.empty()) {
        char* pref = SDL_GetPrefPath("Orvandel", "Orvandel");
        if (pref) {
            dataDir = pref;
            SDL_free(pref);
        } else {
            dataDir = ".";
        }
    }
    if (!lockDataFolder(dataDir)) return 0;
    auto& files = engine::Files::getInstance();
    files.setResourceDirectory(options.resources);
    files.setWritablePath(dataDir);
    engine::Store::getInstance().open(dataDir);
    engine::Audio::getInstance().init(false);
    engine::Platform::setInteractive(true);
    core::setBridge(std::make_unique<platform::DesktopBridge>());
    AppDelegate app;
    const int status = engine::runDesktop(app, options.window);
    engine::Audio::getInstance().shutdown();
    engine::Store::getInstance().close();
    return status;
#else
    (void)options;
    std::cerr << "orvandel: this build has no window; run with --headless\n";
    return 1;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    platform::applyMemoryPolicy();
    Options options;
    options.resources = defaultResources();
    std::vector<CommandLineSetting> commandLineSettings;
    // The square icon drawn for the window where the resources have it, else the character's
    // face from the level map.
    options.window.iconFiles = {"AppIcon.png", "Map_5.png"};
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string text;
        if (flag == "--help" || flag == "-h") {
            std::cout << usage();
            return 0;
        } else if (flag == "--version") {
            std::cout << "orvandel " << ORVANDEL_VERSION << "\n";
            return 0;
        } else if (flag == "--headless") {
            options.headless = true;
        } else if (flag == "--script") {
            if (!value(options.script)) return usageError("--script needs a FILE");
        } else if (flag == "--monkey") {
            if (!value(text) || !parseCount(text, options.monkey) || options.monkey == 0)
                return usageError("--monkey needs a count of events");
        } else if (flag == "--autoplay") {
            options.autoplay = true;
        } else if (flag == "--shots") {
            if (!value(options.shots)) return usageError("--shots needs a DIR");
        } else if (flag == "--dump") {
            if (!value(options.dump)) return usageError("--dump needs a FILE");
        } else if (flag == "--frame-times") {
            options.frameTimes = true;
        } else if (flag == "--draw") {
            options.draw = true;
        } else if (flag == "--seed") {
            if (!value(text) || !parseCount(text, options.seed)) return usageError("--seed needs a number");
        } else if (flag == "--data-dir") {
            if (!value(options.dataDir)) return usageError("--data-dir needs a DIR");
        } else if (flag == "--resources") {
            if (!value(options.resources)) return usageError("--resources needs a DIR");
        } else {
            std::string error;
            switch (takeSettingArgument(argc, argv, i, commandLineSettings, error)) {
                case SettingArgument::Taken:
                    break;
                case SettingArgument::Bad:
                    return usageError(error);
                case SettingArgument::NotASetting:
                    return usageError("unknown option '" + flag + "'");
            }
        }
    }
    // The files first, /etc beneath the user's, then the command line over both. A bad line of
    // a file is told and skipped: the game still starts, with the file's other lines.
    core::Settings& settings = core::settings();
    platform::readSettingsFiles(settings, platform::settingsFiles(),
                                [](const std::string& line) { std::cerr << line << "\n"; });
    for (const auto& [key, text] : commandLineSettings) {
        std::string error;
        if (!core::applySetting(settings, key, text, error)) return usageError(error);
        if (key == "window") options.windowSizeGiven = true;
    }
    options.window.width = settings.windowWidth;
    options.window.height = settings.windowHeight;
    options.window.fullscreen = settings.fullscreen;
    // A script always plays on the virtual clock, so it runs headless.
    if (!options.script.empty() || options.monkey) options.headless = true;
    if (options.autoplay && !displayWanted()) options.headless = true;
    if (!checkResources(options.resources)) return 2;
    if (!options.dataDir.empty() && !checkDataFolder(options.dataDir)) return 2;
    if (options.headless) {
        endOnTerminationSignals();
        return runHeadless(options);
    }
    return runWindowed(options);
}
