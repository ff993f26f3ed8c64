#include "core/SceneRoutes.h"

#include <array>

#include "engine/Log.h"

namespace core {
namespace {

constexpr std::array<const char*, 2> ROUTE_NAMES = {"main screen", "level map"};

std::array<SceneFactory, ROUTE_NAMES.size()>& routes() {
    static std::array<SceneFactory, ROUTE_NAMES.size()> table;
    return table;
}

}  // namespace

void setRoute(Route route, SceneFactory factory) {
    routes()[size_t(route)] = std::move(factory);
}

std::unique_ptr<engine::Scene> makeRouteScene(Route route) {
    const auto& factory = routes()[size_t(route)];
    if (!factory) {
        engine::log("scene routes: no screen for the %s", ROUTE_NAMES[size_t(route)]);
        return nullptr;
    }
    return factory();
}

}  // namespace core
