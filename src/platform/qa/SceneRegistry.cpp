#include "platform/qa/SceneRegistry.h"

#include <map>

#include "app/SplashScene.h"
#include "engine/demo/Demo.h"
#include "screens/Redirect.h"
#include "screens/menus/Level_screen.h"
#include "screens/menus/Main_screen.h"

namespace qa {

namespace {

// One line per screen: its class name and its static factory.
// clang-format off
#define QA_SCENE(Class) {#Class, [] { return Class::createScene(); }}
// clang-format on

const std::map<std::string, SceneFactory>& table() {
    static const std::map<std::string, SceneFactory> scenes = [] {
        std::map<std::string, SceneFactory> all = {
            QA_SCENE(SplashScene),
            QA_SCENE(Main_screen),
            QA_SCENE(Level_screen),
            {"Demo", [] { return engine::makeDemoScene(); }},
        };
        // The levels come from the map's own table, as soon as their screens are built.
        for (int level = 0; level < screens::LEVEL_COUNT; ++level) {
            if (auto factory = screens::levelFactory(level)) all[screens::levelClassName(level)] = factory;
        }
        return all;
    }();
    return scenes;
}

#undef QA_SCENE

}  // namespace

SceneFactory findScene(const std::string& className) {
    auto it = table().find(className);
    return it == table().end() ? SceneFactory{} : it->second;
}

std::vector<std::string> sceneNames() {
    std::vector<std::string> names;
    for (const auto& entry : table()) names.push_back(entry.first);
    return names;
}

}  // namespace qa
