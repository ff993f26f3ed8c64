/*
 * Turns a level number into the screen that plays it. One table, built on first use, pairs each
 * number with a class name, a scene factory and a function that lists pictures; the lookups check
 * the range first and answer a bad number with null, an empty list or an empty factory. Replacing
 * a factory changes that shared table for later callers until the reset rebuilds it. The title and
 * the level map are not levels, so they go to the core's routes instead.
 */
#include "screens/Redirect.h"

#include <array>

#include "screens/grooming/BeardCleanView.h"
#include "screens/grooming/BeardSaving.h"
#include "screens/grooming/BodyWaxing.h"
#include "screens/grooming/SleepView.h"
#include "screens/menus/Level_screen.h"
#include "screens/menus/Main_screen.h"
#include "screens/photo/PhotoView.h"
#include "screens/styling/Dressup.h"
#include "screens/styling/Makeup.h"

namespace screens {
namespace {

struct LevelEntry {
    const char* className;
    SceneFactory factory;
    std::vector<std::string> (*pictures)();
};

// In whichLevel order. A level's screen adds its factory here when it is built; until then
// the map logs one line and stays where it is.
std::array<LevelEntry, LEVEL_COUNT> builtInLevels() {
    // A row's position is its level number, so the order matters. With fewer than LEVEL_COUNT rows
    // this still compiles, and levelPictures would call a null pointer for the last level.
    return {{
        {"SleepView", [] { return SleepView::createScene(); }, SleepView::firstFramePictures},  // 0, morning routine
        {"BeardCleanView", [] { return BeardCleanView::createScene(); },
         BeardCleanView::firstFramePictures},  // 1, beard cleaning
        {"BeardSaving", [] { return BeardSaving::createScene(); },
         BeardSaving::firstFramePictures},                                                         // 2, beard shaving
        {"BodyWaxing", [] { return BodyWaxing::createScene(); }, BodyWaxing::firstFramePictures},  // 3, body waxing
        {"Makeup", [] { return Makeup::createScene(); }, Makeup::firstFramePictures},              // 4, makeup
        {"Dressup", [] { return Dressup::createScene(); }, Dressup::firstFramePictures},           // 5, dress-up
        {"PhotoView", [] { return PhotoView::createScene(); }, PhotoView::firstFramePictures},     // 6, photo
    }};
}

std::array<LevelEntry, LEVEL_COUNT>& levels() {
    static std::array<LevelEntry, LEVEL_COUNT> table = builtInLevels();
    return table;
}

// Callers cast the level to size_t only after this check; -1 would otherwise become a huge index.
bool inRange(int level) {
    return level >= 0 && level < LEVEL_COUNT;
}

}  // namespace

const char* levelClassName(int level) {
    return inRange(level) ? levels()[size_t(level)].className : nullptr;
}

std::vector<std::string> levelPictures(int level) {
    return inRange(level) ? levels()[size_t(level)].pictures() : std::vector<std::string>{};
}

SceneFactory levelFactory(int level) {
    return inRange(level) ? levels()[size_t(level)].factory : SceneFactory{};
}

// Only the factory changes: levelClassName and levelPictures go on answering for the built-in
// screen.
void setLevelFactory(int level, SceneFactory factory) {
    if (inRange(level)) levels()[size_t(level)].factory = std::move(factory);
}

void resetLevelFactories() {
    levels() = builtInLevels();
}

void installSceneRoutes() {
    core::setRoute(
        core::Route::MainScreen, [] { return Main_screen::createScene(); }, Main_screen::firstFramePictures);
    core::setRoute(
        core::Route::LevelMap, [] { return Level_screen::createScene(); }, Level_screen::loadingCardPictures);
}

}  // namespace screens
