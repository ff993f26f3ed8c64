/*
 * Holds a scene factory and an optional picture list for each route, in a table indexed by the
 * Route value. setRoute fills an entry; the other two functions look it up and call it.
 */
#include "core/SceneRoutes.h"

#include <array>

#include "engine/Log.h"

namespace core {
namespace {

// In the order of Route; the table takes its size from here, so a new route needs a name too.
constexpr std::array<const char*, 2> ROUTE_NAMES = {"main screen", "level map"};

struct RouteEntry {
    SceneFactory factory;
    PictureList pictures;
};

std::array<RouteEntry, ROUTE_NAMES.size()>& routes() {
    static std::array<RouteEntry, ROUTE_NAMES.size()> table;
    return table;
}

}  // namespace

void setRoute(Route route, SceneFactory factory, PictureList pictures) {
    // Replaces both parts: leaving out `pictures` clears an earlier list.
    routes()[size_t(route)] = {std::move(factory), std::move(pictures)};
}

std::vector<std::string> routePictures(Route route) {
    const auto& pictures = routes()[size_t(route)].pictures;
    return pictures ? pictures() : std::vector<std::string>{};
}

std::unique_ptr<engine::Scene> makeRouteScene(Route route) {
    const auto& factory = routes()[size_t(route)].factory;
    if (!factory) {
        engine::log("scene routes: no screen for the %s", ROUTE_NAMES[size_t(route)]);
        return nullptr;
    }
    return factory();
}

}  // namespace core
