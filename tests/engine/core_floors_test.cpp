// The engine's files stand in floors: in each folder, a file (a .cpp with its .h) or a subfolder
// includes only what stands below it, so the services a node uses never include Node back, the
// director stands above what it drives and the compositor above the pictures it draws. A loop
// of includes among them fails here, named arrow by arrow.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Within `folder` (a path inside the engine, "" or ending in '/'): "Node" for Node.h and
// Node.cpp, "sdl/" for anything in its subfolder sdl/; "" for what lies outside the folder.
std::string roomOf(const std::string& pathInEngine, const std::string& folder) {
    if (!pathInEngine.starts_with(folder)) return "";
    const std::string inside = pathInEngine.substr(folder.size());
    const auto slash = inside.find('/');
    if (slash != std::string::npos) return inside.substr(0, slash + 1);
    return fs::path(inside).stem().string();
}

// The rooms of `folder`, as arrows among them: room -> the rooms it includes, each with the
// first include that makes the arrow.
std::map<std::string, std::map<std::string, std::string>> arrowsIn(const fs::path& engineDir,
                                                                   const std::string& folder) {
    static const std::regex directive(R"(^\s*#\s*include\s*"engine/([^"]+)\")");
    std::map<std::string, std::map<std::string, std::string>> arrows;
    for (const auto& entry : fs::recursive_directory_iterator(engineDir)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        const std::string file = fs::relative(entry.path(), engineDir).generic_string();
        const std::string from = roomOf(file, folder);
        if (from.empty()) continue;
        std::ifstream in(entry.path());
        std::string text;
        for (int line = 1; std::getline(in, text); ++line) {
            std::smatch m;
            if (!std::regex_search(text, m, directive)) continue;
            const std::string to = roomOf(m[1], folder);
            if (!to.empty() && to != from) arrows[from].emplace(to, file + ":" + std::to_string(line));
        }
    }
    return arrows;
}

// The first loop found, as "A -> B (file:line)" lines ending back at A; empty when there is none.
std::vector<std::string> findLoop(const std::map<std::string, std::map<std::string, std::string>>& arrows) {
    enum State { Unseen, OnPath, Done };
    std::map<std::string, State> state;
    std::vector<std::string> path;
    std::vector<std::string> loop;
    std::function<bool(const std::string&)> visit = [&](const std::string& room) {
        state[room] = OnPath;
        path.push_back(room);
        if (auto it = arrows.find(room); it != arrows.end()) {
            for (const auto& [to, where] : it->second) {
                if (state[to] == OnPath) {
                    auto start = std::find(path.begin(), path.end(), to);
                    for (auto p = start; p != path.end(); ++p) {
                        const std::string& next = (p + 1 == path.end()) ? to : *(p + 1);
                        loop.push_back(*p + " -> " + next + " (" + arrows.at(*p).at(next) + ")");
                    }
                    return true;
                }
                if (state[to] == Unseen && visit(to)) return true;
            }
        }
        path.pop_back();
        state[room] = Done;
        return false;
    };
    for (const auto& [room, out] : arrows)
        if (state[room] == Unseen && visit(room)) break;
    return loop;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    return text;
}

TEST(Floors, NoFolderOfTheEngineHasALoopOfIncludes) {
    const fs::path engine = fs::path(ORVANDEL_SOURCE_DIR) / "src" / "engine";
    std::vector<std::string> folders = {""};
    for (const auto& entry : fs::recursive_directory_iterator(engine))
        if (entry.is_directory()) folders.push_back(fs::relative(entry.path(), engine).generic_string() + "/");
    for (const std::string& folder : folders) {
        const auto loop = findLoop(arrowsIn(engine, folder));
        EXPECT_TRUE(loop.empty()) << "in src/engine/" << folder << ":\n" << joined(loop);
    }
}

// The checker on a small tree: a header and its .cpp are one room, a folder is one room, and a
// loop that only closes through a .cpp (Node.cpp -> Director.h -> Layer.h -> Node.h) is named
// with each include; the same tree without that include passes.
TEST(Floors, CheckerNamesEachArrowOfALoop) {
    const fs::path root = fs::temp_directory_path() / ("floors_test_" + std::to_string(::getpid()));
    fs::remove_all(root);
    const auto write = [&](const std::string& rel, const std::string& text) {
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    };
    write("Node.h", "#pragma once\n#include \"engine/Math.h\"\n");
    write("Layer.h", "#pragma once\n#include \"engine/Node.h\"\n");
    write("Director.h", "#pragma once\n#include \"engine/Layer.h\"\n");
    write("sdl/Audio.cpp", "#include \"engine/Director.h\"\n");
    write("Node.cpp", "#include \"engine/Node.h\"\n\n#include \"engine/Director.h\"\n");
    // Inside a folder: its files, and nothing outside it.
    write("render/Renderer.cpp", "#include \"engine/render/Renderer.h\"\n#include \"engine/Node.h\"\n");
    write("render/Renderer.h", "#include \"engine/render/Damage.h\"\n");
    write("render/Damage.h", "#include \"engine/render/Renderer.h\"\n");

    EXPECT_EQ(findLoop(arrowsIn(root, "render/")), (std::vector<std::string>{
                                                       "Damage -> Renderer (render/Damage.h:1)",
                                                       "Renderer -> Damage (render/Renderer.h:1)",
                                                   }));
    EXPECT_EQ(findLoop(arrowsIn(root, "")), (std::vector<std::string>{
                                                "Director -> Layer (Director.h:2)",
                                                "Layer -> Node (Layer.h:2)",
                                                "Node -> Director (Node.cpp:3)",
                                            }));

    write("Node.cpp", "#include \"engine/Node.h\"\n");
    EXPECT_TRUE(findLoop(arrowsIn(root, "")).empty());
    fs::remove_all(root);
}

}  // namespace
