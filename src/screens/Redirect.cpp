#include "screens/Redirect.h"

#include <array>

// A level joins the table as soon as its screen's header exists (header and .cpp land together).
#if __has_include("screens/grooming/SleepView.h")
#include "screens/grooming/SleepView.h"
#define LEVEL_FACTORY_SleepView [] { return SleepView::createScene(); }
#else
#define LEVEL_FACTORY_SleepView nullptr
#endif
#if __has_include("screens/grooming/BeardCleanView.h")
#include "screens/grooming/BeardCleanView.h"
#define LEVEL_FACTORY_BeardCleanView [] { return BeardCleanView::createScene(); }
#else
#define LEVEL_FACTORY_BeardCleanView nullptr
#endif
#if __has_include("screens/grooming/BeardSaving.h")
#include "screens/grooming/BeardSaving.h"
#define LEVEL_FACTORY_BeardSaving [] { return BeardSaving::createScene(); }
#else
#define LEVEL_FACTORY_BeardSaving nullptr
#endif
#if __has_include("screens/grooming/BodyWaxing.h")
#include "screens/grooming/BodyWaxing.h"
#define LEVEL_FACTORY_BodyWaxing [] { return BodyWaxing::createScene(); }
#else
#define LEVEL_FACTORY_BodyWaxing nullptr
#endif
#if __has_include("screens/styling/Makeup.h")
#include "screens/styling/Makeup.h"
#define LEVEL_FACTORY_Makeup [] { return Makeup::createScene(); }
#else
#define LEVEL_FACTORY_Makeup nullptr
#endif
#if __has_include("screens/styling/Dressup.h")
#include "screens/styling/Dressup.h"
#define LEVEL_FACTORY_Dressup [] { return Dressup::createScene(); }
#else
#define LEVEL_FACTORY_Dressup nullptr
#endif
#if __has_include("screens/photo/PhotoView.h")
#include "screens/photo/PhotoView.h"
#define LEVEL_FACTORY_PhotoView [] { return PhotoView::createScene(); }
#else
#define LEVEL_FACTORY_PhotoView nullptr
#endif

namespace screens {
namespace {

struct LevelEntry {
    const char* className;
    SceneFactory factory;
};

// In whichLevel order.
std::array<LevelEntry, LEVEL_COUNT> builtInLevels() {
    return {{
        {"SleepView", LEVEL_FACTORY_SleepView},            // 0, morning routine
        {"BeardCleanView", LEVEL_FACTORY_BeardCleanView},  // 1, beard cleaning
        {"BeardSaving", LEVEL_FACTORY_BeardSaving},        // 2, beard shaving
        {"BodyWaxing", LEVEL_FACTORY_BodyWaxing},          // 3, body waxing
        {"Makeup", LEVEL_FACTORY_Makeup},                  // 4, makeup
        {"Dressup", LEVEL_FACTORY_Dressup},                // 5, dress-up
        {"PhotoView", LEVEL_FACTORY_PhotoView},            // 6, photo
    }};
}

std::array<LevelEntry, LEVEL_COUNT>& levels() {
    static std::array<LevelEntry, LEVEL_COUNT> table = builtInLevels();
    return table;
}

bool inRange(int level) {
    return level >= 0 && level < LEVEL_COUNT;
}

}  // namespace

const char* levelClassName(int level) {
    return inRange(level) ? levels()[size_t(level)].className : nullptr;
}

SceneFactory levelFactory(int level) {
    return inRange(level) ? levels()[size_t(level)].factory : SceneFactory{};
}

void setLevelFactory(int level, SceneFactory factory) {
    if (inRange(level)) levels()[size_t(level)].factory = std::move(factory);
}

void resetLevelFactories() {
    levels() = builtInLevels();
}

}  // namespace screens
