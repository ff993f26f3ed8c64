// The level table: which screen each level number (whichLevel, 0 to 6) starts.
#pragma once
#include <string>
#include <vector>

#include "core/SceneRoutes.h"

namespace screens {

using core::SceneFactory;

inline constexpr int LEVEL_COUNT = 7;

// The class name of level k ("SleepView", "BeardCleanView", ...), or null outside 0 to 6.
const char* levelClassName(int level);

// The factory of level k; empty while that level's screen is not built yet (or outside 0 to 6).
SceneFactory levelFactory(int level);

// The pictures the first frame of level k draws (see core::PictureList); none outside 0 to 6.
std::vector<std::string> levelPictures(int level);

// Replaces the factory of level k (tests install their own); out-of-range levels are ignored.
void setLevelFactory(int level, SceneFactory factory);

// Puts every level back to its built-in factory.
void resetLevelFactories();

// Fills the kit's scene routes with the title and the level map (once, at start-up).
void installSceneRoutes();

}  // namespace screens
