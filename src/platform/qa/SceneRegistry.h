// The scenes the QA script's `scene CLASS` can start, by class name.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Layer.h"

namespace qa {

using SceneFactory = std::function<std::unique_ptr<engine::Scene>()>;

// The factory for `className`, or an empty function when there is none.
SceneFactory findScene(const std::string& className);
std::vector<std::string> sceneNames();

}  // namespace qa
