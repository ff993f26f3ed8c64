// The QA state dump: one JSON object describing the running game.
#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace engine {
class Layer;
class Node;
class Scene;
}  // namespace engine

namespace qa {

// The running scene's first child layer (the screen), or null.
engine::Layer* screenOf(const engine::Scene* scene);
// Demangled class name of the screen ("Main_screen"); empty when there is none.
std::string screenClassName(const engine::Scene* scene);
// The first node named `name` in drawing order, depth first; null when there is none.
engine::Node* findNamedNode(engine::Node* root, const std::string& name);

// time, frame, scene, input_enabled, game_state, store, platform, sounds, nodes.
nlohmann::json dumpState();

}  // namespace qa
