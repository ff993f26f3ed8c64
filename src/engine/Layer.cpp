// Layers and scenes cover the design area and are placed by their bottom-left corner.
#include "engine/Layer.h"

#include "engine/View.h"

namespace engine {

namespace {
void coverWindow(Node& n) {
    n.setContentSize(shownDesignSize());
    n.setAnchorPoint(Vec2(0.5f, 0.5f));
    n.setIgnoreAnchorPointForPosition(true);
}
}  // namespace

std::unique_ptr<Layer> Layer::create() {
    auto layer = std::make_unique<Layer>();
    layer->init();
    return layer;
}

Layer::Layer() {
    coverWindow(*this);
}

std::unique_ptr<Scene> Scene::create() {
    return std::make_unique<Scene>();
}

Scene::Scene() {
    coverWindow(*this);
}

}  // namespace engine
