// Where the kit goes when it leaves a screen: the title and the level map. The screens fill
// this table at start-up, so the layers below them never include a screen.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Layer.h"

namespace core {

using SceneFactory = std::function<std::unique_ptr<engine::Scene>()>;
// The pictures a screen's first frame draws, for the wait before it to upload (see
// engine::TextureCache::preload).
using PictureList = std::function<std::vector<std::string>()>;

enum class Route { MainScreen, LevelMap };

void setRoute(Route route, SceneFactory factory, PictureList pictures = {});

// The pictures of the route's screen's first frame; none when no screen has filled it.
std::vector<std::string> routePictures(Route route);

// A new scene of the route, or null (with one log line) when no screen has filled it.
std::unique_ptr<engine::Scene> makeRouteScene(Route route);

}  // namespace core
