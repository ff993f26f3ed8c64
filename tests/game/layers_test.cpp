// The tree's layers look only down: every quoted #include under src/ names a file of its own
// layer or of one below it (the order is in README.md, "Layout"), and SDL stays behind the
// engine's backend seams (its sdl/ folders) and in the platform.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Bottom up. A path belongs to the first entry its src/-relative path starts with.
const std::vector<std::pair<std::string, int>> LAYERS = {
    {"engine/", 0}, {"core/", 1}, {"kit/", 2}, {"screens/", 3}, {"app/", 4}, {"platform/", 5},
};

int layerOf(const std::string& path) {
    for (const auto& [prefix, rank] : LAYERS)
        if (path.starts_with(prefix)) return rank;
    return -1;
}

struct Include {
    std::string file;  // relative to src/
    int line;
    std::string target;
    bool system;  // <...>
};

std::vector<Include> includesUnder(const fs::path& root) {
    static const std::regex directive(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> all;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        std::ifstream in(entry.path());
        std::string text;
        for (int line = 1; std::getline(in, text); ++line) {
            std::smatch m;
            if (std::regex_search(text, m, directive))
                all.push_back({fs::relative(entry.path(), root).generic_string(), line, m[2], m[1] == "<"});
        }
    }
    return all;
}

// Every offending include as "file:line: reason"; empty when the tree keeps its order.
std::vector<std::string> violations(const fs::path& root) {
    std::vector<std::string> found;
    for (const auto& inc : includesUnder(root)) {
        const std::string where = "src/" + inc.file + ":" + std::to_string(inc.line) + ": ";
        const int own = layerOf(inc.file);
        if (own < 0) {
            found.push_back(where + "file lies outside every layer");
            continue;
        }
        if (inc.system) {
            const bool backend =
                (own == 0 && inc.file.find("/sdl/") != std::string::npos) || own == layerOf("platform/");
            if (!backend && inc.target.rfind("SDL", 0) == 0)
                found.push_back(where + "<" + inc.target + "> outside the engine's sdl/ folders and the platform");
            continue;
        }
        const int target = layerOf(inc.target);
        if (target < 0)
            found.push_back(where + "\"" + inc.target + "\" is not a path from src/");
        else if (target > own)
            found.push_back(where + "\"" + inc.target + "\" points up, from " + LAYERS[size_t(own)].first + " to " +
                            LAYERS[size_t(target)].first);
    }
    return found;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    return text;
}

TEST(Layers, EveryIncludePointsDown) {
    const auto found = violations(fs::path(ORVANDEL_SOURCE_DIR) / "src");
    EXPECT_TRUE(found.empty()) << joined(found);
}

// The checker itself, on a small tree: an upward include, a stray path, SDL in the kit and SDL
// in the compositor are named with file and line; includes within a layer and downwards, and
// SDL in a backend, pass.
TEST(Layers, CheckerNamesEachUpwardInclude) {
    const fs::path root = fs::temp_directory_path() / ("layers_test_" + std::to_string(::getpid()));
    fs::remove_all(root);
    const auto write = [&](const std::string& rel, const std::string& text) {
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    };
    write("engine/Node.h", "#pragma once\n#include <vector>\n#include \"engine/Math.h\"\n");
    write("kit/Panel.cpp", "#include \"kit/Panel.h\"\n#include \"core/GameState.h\"\n\n#include \"screens/Map.h\"\n");
    write("kit/Sound.cpp", "#include <SDL_mixer.h>\n");
    write("core/Keys.cpp", "#include \"Keys.h\"\n");
    write("app/Start.cpp", "#include \"platform/bridge/Desktop.h\"\n#include \"screens/Map.h\"\n");
    write("engine/sdl/Window.cpp", "#include <SDL.h>\n#include \"engine/Node.h\"\n");
    write("engine/render/sdl/SdlBackend.cpp", "#include <SDL2/SDL.h>\n");
    write("engine/render/Renderer.cpp", "#include \"engine/render/Renderer.h\"\n#include <SDL2/SDL.h>\n");

    auto found = violations(root);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{
                         "src/app/Start.cpp:1: \"platform/bridge/Desktop.h\" points up, from app/ to platform/",
                         "src/core/Keys.cpp:1: \"Keys.h\" is not a path from src/",
                         "src/engine/render/Renderer.cpp:2: <SDL2/SDL.h> outside the engine's sdl/ folders and the "
                         "platform",
                         "src/kit/Panel.cpp:4: \"screens/Map.h\" points up, from kit/ to screens/",
                         "src/kit/Sound.cpp:1: <SDL_mixer.h> outside the engine's sdl/ folders and the platform",
                     }));
    fs::remove_all(root);
}

}  // namespace
