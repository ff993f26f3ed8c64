/*
 * Builds the JSON snapshot of the running game and offers the scene lookups that go with it.
 * dumpState gathers everything on demand from the engine's singletons and the game state, keeping
 * nothing between calls, so two dumps differ only by what changed in the game. The node list comes
 * from a recursive walk of the scene tree, while the screen's name comes from the runtime type of
 * the scene's first layer. Floats and times pass through the rounding helpers on their way out, so
 * that dumps can be compared as text.
 */
#include "platform/qa/Dump.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "core/GameState.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Events.h"
#include "engine/Layer.h"
#include "engine/Numbers.h"
#include "engine/Platform.h"
#include "engine/Sprite.h"
#include "engine/Store.h"

namespace qa {

namespace {

// The clock sums float frame steps; to the microsecond it reads as the script's own times (2.5).
double tidyTime(double seconds) {
    // For example 2.50000004 becomes 2500000.04, rounds to 2500000 and comes back as 2.5.
    return std::round(seconds * 1e6) / 1e6;
}

// Floats go out as their shortest decimal form (0.85, not 0.8500000238418579), so dumps stay
// readable and compare cleanly with the values written in the game's code.
double tidy(float value) {
    return engine::shortestDecimal(value);
}

// Appends one entry per named node, parent before children. An unnamed node gets no entry, but its
// children are still visited, so a named node under a nameless container is not lost. Hidden nodes
// are listed too, with "visible" false.
void addNodes(const engine::Node* node, nlohmann::json& out) {
    if (!node->getName().empty()) {
        nlohmann::json entry;
        entry["name"] = node->getName();
        const auto* sprite = dynamic_cast<const engine::Sprite*>(node);
        // The key is present in every entry: null stands both for a node that is no sprite and for
        // a sprite without an image name.
        if (sprite && !sprite->getImageName().empty())
            entry["image"] = sprite->getImageName();
        else
            entry["image"] = nullptr;
        entry["x"] = tidy(node->getPositionX());
        entry["y"] = tidy(node->getPositionY());
        entry["scale_x"] = tidy(node->getScaleX());
        entry["scale_y"] = tidy(node->getScaleY());
        entry["rotation"] = tidy(node->getRotation());
        entry["opacity"] = int(node->getOpacity());
        entry["visible"] = node->isVisible();
        entry["tag"] = node->getTag();
        entry["z"] = node->getLocalZOrder();
        entry["actions"] = node->getNumberOfRunningActions();
        const engine::Rect box = node->getBoundingBox();
        // Four plain numbers in braces become a JSON array, in the order x, y, width, height.
        entry["box"] = {tidy(box.origin.x), tidy(box.origin.y), tidy(box.size.width), tidy(box.size.height)};
        out.push_back(std::move(entry));
    }
    for (const engine::Node* child : node->getChildren()) addNodes(child, out);
}

}  // namespace

// Looks only at the scene's direct children; a layer nested deeper is not found.
engine::Layer* screenOf(const engine::Scene* scene) {
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren())
        if (auto* layer = dynamic_cast<engine::Layer*>(child)) return layer;
    return nullptr;
}

std::string screenClassName(const engine::Scene* scene) {
    const engine::Layer* screen = screenOf(scene);
    if (!screen) return {};
    // Dereferencing the pointer makes typeid report the object's actual class rather than Layer.
    const char* mangled = typeid(*screen).name();
    int status = 0;
    // __cxa_demangle returns a buffer from malloc, hence std::free as the deleter. If demangling
    // fails, the mangled name is returned instead.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

// The root itself is a candidate, and visibility plays no part. With duplicate names the earliest
// in the walk wins, which is the same order in which dumpState lists nodes.
engine::Node* findNamedNode(engine::Node* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->getName() == name) return root;
    for (engine::Node* child : root->getChildren())
        if (engine::Node* found = findNamedNode(child, name)) return found;
    return nullptr;
}

nlohmann::json dumpState() {
    auto& director = engine::Director::getInstance();
    const engine::Scene* scene = director.getRunningScene();
    nlohmann::json out = nlohmann::json::object();
    out["time"] = tidyTime(director.getTotalTime());
    out["frame"] = director.getTotalFrames();
    out["scene"] = screenClassName(scene);
    out["input_enabled"] = engine::EventDispatcher::getInstance().isEnabled();

    // Each visited field becomes a key under its own name. The callbacks write to this local by
    // reference, so the visit has to finish before the object is moved into the result.
    nlohmann::json state = nlohmann::json::object();
    core::GameStateVisitor visitor;
    visitor.integer = [&state](const char* name, int value) { state[name] = value; };
    visitor.boolean = [&state](const char* name, bool value) { state[name] = value; };
    core::visitGameState(visitor);
    out["game_state"] = std::move(state);

    nlohmann::json store = nlohmann::json::object();
    for (const auto& [key, value] : engine::Store::getInstance().entries()) {
        // The value's stored type decides the JSON type. What is neither bool nor int must be a
        // float, since std::get throws on anything else; a further type in the store needs its own
        // branch here.
        if (const bool* b = std::get_if<bool>(&value))
            store[key] = *b;
        else if (const int* i = std::get_if<int>(&value))
            store[key] = *i;
        else
            store[key] = tidy(std::get<float>(value));
    }
    out["store"] = std::move(store);

    // Starting from an explicit array makes an empty journal come out as [] and not null.
    nlohmann::json platform = nlohmann::json::array();
    for (const auto& call : engine::PlatformJournal::getInstance().calls())
        platform.push_back({{"call", call.call}, {"args", call.args}, {"time", tidyTime(call.time)}});
    out["platform"] = std::move(platform);

    auto& audio = engine::Audio::getInstance();
    nlohmann::json effects = nlohmann::json::array();
    // "playing" tells a loop left running after its step from one that was stopped.
    for (const auto& effect : audio.getEffectJournal())
        effects.push_back({{"file", effect.file},
                           {"loop", effect.loop},
                           {"id", effect.id},
                           {"time", tidyTime(effect.time)},
                           {"playing", audio.isEffectPlaying(effect.id)}});
    // Music is a single object describing this moment, unlike the effects, which are a journal of
    // what was started.
    out["sounds"] = {{"effects", std::move(effects)},
                     {"music",
                      {{"file", audio.getBackgroundMusicFile()},
                       {"playing", audio.isBackgroundMusicPlaying()},
                       {"volume", tidy(audio.getBackgroundMusicVolume())}}}};

    nlohmann::json nodes = nlohmann::json::array();
    // Without a running scene "nodes" stays an empty array, so readers can count on the key.
    if (scene) addNodes(scene, nodes);
    out["nodes"] = std::move(nodes);
    return out;
}

}  // namespace qa
