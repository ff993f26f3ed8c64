// The `orvandel` executable: the game in a window, or headless on the virtual clock for QA.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>

#include "app/AppDelegate.h"
#include "engine/Audio.h"
#include "engine/Files.h"
#include "engine/Platform.h"
#include "engine/Store.h"
#include "engine/render/Renderer.h"
#include "platform/bridge/DesktopBridge.h"
#include "platform/qa/Script.h"
#include "platform/qa/TestHost.h"

#if __has_include("engine/render/Window.h")
#include "engine/render/Window.h"
#define ORVANDEL_HAS_WINDOW 1
#endif

namespace {

constexpr const char* USAGE =
    "usage: orvandel [options]\n"
    "  --headless            no window, silent audio, virtual clock in exact 1/60 s frames\n"
    "  --script FILE         play a QA script, then exit (with --headless)\n"
    "  --data-dir DIR        writable directory (store, screenshot.png)\n"
    "  --resources DIR       asset folder\n"
    "  --window WxH          window size in pixels (default 576x768)\n"
    "  --fullscreen          start in fullscreen\n"
    "  --privacy-url URL     the privacy-policy page\n"
    "  --developer-url URL   the developer page\n"
    "  --help                this text\n";

struct Options {
    bool headless = false;
    std::string script, dataDir, resources;
    engine::WindowOptions window;
};

int usageError(const std::string& message) {
    std::cerr << "orvandel: " << message << "\n" << USAGE;
    return 2;
}

bool parseWindowSize(const std::string& text, int& width, int& height) {
    int w = 0, h = 0;
    char x = 0, extra = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X')) return false;
    if (w < 1 || h < 1 || w > 16384 || h > 16384) return false;
    width = w;
    height = h;
    return true;
}

// The compile-time asset folder when it exists, otherwise "res" beside the executable.
std::string defaultResources() {
    std::error_code ec;
    if (std::filesystem::is_directory(ORVANDEL_DEFAULT_RESOURCES, ec)) return ORVANDEL_DEFAULT_RESOURCES;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "res";
    return (exe.parent_path() / "res").string();
}

int runHeadless(const Options& options) {
    qa::HostOptions hostOptions;
    hostOptions.dataDir = options.dataDir;  // empty: a fresh temporary directory, so runs repeat exactly
    hostOptions.resourceDir = options.resources;
    qa::TestHost host(hostOptions);
    host.boot();
    if (options.script.empty()) {
        host.advance(10.0);
        return 0;
    }
    qa::ScriptResult result = qa::runScriptFile(host, options.script);
    if (!result.ok) {
        std::cerr << result.error << "\n";
        return 1;
    }
    return 0;
}

int runWindowed(const Options& options) {
#ifdef ORVANDEL_HAS_WINDOW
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
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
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
    Options options;
    options.resources = defaultResources();
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string text;
        if (flag == "--help" || flag == "-h") {
            std::cout << USAGE;
            return 0;
        } else if (flag == "--headless") {
            options.headless = true;
        } else if (flag == "--fullscreen") {
            options.window.fullscreen = true;
        } else if (flag == "--script") {
            if (!value(options.script)) return usageError("--script needs a FILE");
        } else if (flag == "--data-dir") {
            if (!value(options.dataDir)) return usageError("--data-dir needs a DIR");
        } else if (flag == "--resources") {
            if (!value(options.resources)) return usageError("--resources needs a DIR");
        } else if (flag == "--window") {
            if (!value(text) || !parseWindowSize(text, options.window.width, options.window.height))
                return usageError("--window needs a size like 576x768");
        } else if (flag == "--privacy-url") {
            if (!value(core::webPages().privacyPolicy)) return usageError("--privacy-url needs a URL");
        } else if (flag == "--developer-url") {
            if (!value(core::webPages().developerPage)) return usageError("--developer-url needs a URL");
        } else {
            return usageError("unknown option '" + flag + "'");
        }
    }
    // A script always plays on the virtual clock, so it runs headless.
    if (!options.script.empty()) options.headless = true;
    return options.headless ? runHeadless(options) : runWindowed(options);
}
