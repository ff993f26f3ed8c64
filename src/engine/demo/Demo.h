// A demo scene made only from procedural pictures: shown by the QA host until the game's
// screens exist, and a quick check that drawing, text, particles and scratch-off all work.
#pragma once
#include <memory>

#include "engine/Layer.h"

namespace engine {

std::unique_ptr<Scene> makeDemoScene();

}  // namespace engine
