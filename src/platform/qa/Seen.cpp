/*
 * Turns the running scene into plain records and into one hash. A recursive walk copies each named
 * node into a SeenNode, working out visibility and modal cover by climbing from the node through
 * its parents; the lookup by name builds the same record for a single node. The fingerprint feeds
 * the screen's class name, those records, the game variables and the store entries into one
 * running hash, so the order they arrive in counts. The records are snapshots: later scene changes
 * do not reach them.
 */
#include "platform/qa/Seen.h"

#include <functional>

#include "core/GameState.h"
#include "engine/Director.h"
#include "engine/Events.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "engine/Store.h"
#include "platform/qa/Dump.h"

namespace qa {

namespace {

bool shownWithParents(const engine::Node* node) {
    // The climb starts at the node itself, so its own flag and scales count as much as an
    // ancestor's.
    for (const engine::Node* n = node; n; n = n->getParent())
        if (!n->isVisible() || n->getScaleX() == 0 || n->getScaleY() == 0) return false;
    return true;
}

// Under a modal node only that node and what it holds hear a touch.
bool coveredByModal(const engine::Node* node) {
    const engine::Node* modal = engine::EventDispatcher::getInstance().modal();
    // A modal node that is not running covers nothing.
    if (!modal || !modal->isRunning()) return false;
    for (const engine::Node* n = node; n; n = n->getParent())
        if (n == modal) return false;
    return true;
}

SeenNode describe(const engine::Node* node) {
    SeenNode seen;
    seen.name = node->getName();
    if (const auto* sprite = dynamic_cast<const engine::Sprite*>(node)) seen.image = sprite->getImageName();
    seen.box = pictureBox(node);
    seen.opacity = node->getOpacity();
    seen.visible = shownWithParents(node);
    seen.covered = coveredByModal(node);
    seen.tag = node->getTag();
    seen.actions = int(node->getNumberOfRunningActions());
    return seen;
}

void collect(const engine::Node* node, std::vector<SeenNode>& out) {
    // An unnamed node gets no record, but its children are still visited, so named nodes inside
    // plain containers are found.
    if (!node->getName().empty()) out.push_back(describe(node));
    for (const engine::Node* child : node->getChildren()) collect(child, out);
}

// FNV-1a over the parts, so equal states give equal prints in every run.
struct Print {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    // The extra byte is the string's terminating zero. It keeps neighbours apart: "ab" then "c"
    // hashes differently from "a" then "bc".
    void text(const std::string& s) { bytes(s.data(), s.size() + 1); }
    void number(int64_t v) { bytes(&v, sizeof v); }
};

// Opacity as the game's states read it; the steps of a fade count as one "fading" state, so
// an idle fade loop does not look like progress.
int opacityState(int opacity) {
    // The listed values stay distinct, while 100 and 101 both become -1.
    switch (opacity) {
        case 0:
        case 150:
        case 253:
        case 254:
        case 255:
            return opacity;
        default:
            return -1;
    }
}

}  // namespace

bool SeenNode::reachable() const {
    if (!visible || covered || opacity == 0 || box.size.width <= 0 || box.size.height <= 0) return false;
    // The comparisons are strict: a box that ends exactly at x = 0 is off the picture, one that
    // ends at x = 1 is on it.
    return box.getMaxX() > 0 && box.getMinX() < PICTURE_WIDTH && box.getMaxY() > 0 && box.getMinY() < PICTURE_HEIGHT;
}

engine::Rect pictureBox(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->getNodeToWorldTransform().applyToRect(engine::Rect(0, 0, size.width, size.height));
}

std::vector<SeenNode> seeScene() {
    std::vector<SeenNode> out;
    if (const engine::Scene* scene = engine::Director::getInstance().getRunningScene()) collect(scene, out);
    return out;
}

std::optional<SeenNode> seeNode(const std::string& name) {
    const engine::Node* node = findNamedNode(engine::Director::getInstance().getRunningScene(), name);
    if (!node) return std::nullopt;
    return describe(node);
}

uint64_t sceneFingerprint() {
    Print print;
    print.text(screenClassName(engine::Director::getInstance().getRunningScene()));
    for (const SeenNode& node : seeScene()) {
        print.text(node.name);
        print.text(node.image);
        print.number(opacityState(node.opacity));
        print.number(node.visible);
        print.number(node.tag);
        print.number(node.reachable());
    }
    core::GameStateVisitor visitor;
    visitor.integer = [&print](const char* name, int value) {
        print.text(name);
        print.number(value);
    };
    visitor.boolean = [&print](const char* name, bool value) {
        print.text(name);
        print.number(value);
    };
    core::visitGameState(visitor);
    for (const auto& [key, value] : engine::Store::getInstance().entries()) {
        print.text(key);
        // Values are compared in whole thousandths: 0.5 gives 500, and 0.0004 is cut to 0, so
        // smaller differences can vanish.
        std::visit([&print](auto v) { print.number(int64_t(v * 1000)); }, value);
    }
    return print.h;
}

}  // namespace qa
