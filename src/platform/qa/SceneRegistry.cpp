#include "platform/qa/SceneRegistry.h"

#include <map>

#include "app/SplashScene.h"
#include "engine/render/Demo.h"
#include "screens/menus/Level_screen.h"
#include "screens/menus/Main_screen.h"

// The levels join the table as soon as their headers exist (header and .cpp land together).
#if __has_include("screens/grooming/SleepView.h")
#include "screens/grooming/SleepView.h"
#define QA_HAS_SleepView
#endif
#if __has_include("screens/grooming/BeardCleanView.h")
#include "screens/grooming/BeardCleanView.h"
#define QA_HAS_BeardCleanView
#endif
#if __has_include("screens/grooming/BeardSaving.h")
#include "screens/grooming/BeardSaving.h"
#define QA_HAS_BeardSaving
#endif
#if __has_include("screens/grooming/BodyWaxing.h")
#include "screens/grooming/BodyWaxing.h"
#define QA_HAS_BodyWaxing
#endif
#if __has_include("screens/styling/Makeup.h")
#include "screens/styling/Makeup.h"
#define QA_HAS_Makeup
#endif
#if __has_include("screens/styling/Dressup.h")
#include "screens/styling/Dressup.h"
#define QA_HAS_Dressup
#endif
#if __has_include("screens/photo/PhotoView.h")
#include "screens/photo/PhotoView.h"
#define QA_HAS_PhotoView
#endif

namespace qa {

namespace {

// One line per screen: its class name and its static factory.
// clang-format off
#define QA_SCENE(Class) {#Class, [] { return Class::createScene(); }}
// clang-format on

const std::map<std::string, SceneFactory>& table() {
    static const std::map<std::string, SceneFactory> scenes = {
        QA_SCENE(SplashScene),
        QA_SCENE(Main_screen),
        QA_SCENE(Level_screen),
#ifdef QA_HAS_SleepView
        QA_SCENE(SleepView),
#endif
#ifdef QA_HAS_BeardCleanView
        QA_SCENE(BeardCleanView),
#endif
#ifdef QA_HAS_BeardSaving
        QA_SCENE(BeardSaving),
#endif
#ifdef QA_HAS_BodyWaxing
        QA_SCENE(BodyWaxing),
#endif
#ifdef QA_HAS_Makeup
        QA_SCENE(Makeup),
#endif
#ifdef QA_HAS_Dressup
        QA_SCENE(Dressup),
#endif
#ifdef QA_HAS_PhotoView
        QA_SCENE(PhotoView),
#endif
        {"Demo", [] { return engine::makeDemoScene(); }},
    };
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
