// What a player sees of the running scene: its named nodes with their boxes in picture points
// (the 768 × 1024 design space a touch is given in), as the bot and the monkey read it. Only
// what the QA dump shows is read; no game code is called.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {
class Node;
}

namespace qa {

struct SeenNode {
    std::string name;
    std::string image;  // the sprite's picture, or empty
    engine::Rect box;   // in picture points, squeezes and parents applied
    int opacity = 255;
    bool visible = true;  // the node and every parent are visible (and none is scaled to 0)
    // A modal node (the grown-up gate) is shown and this is not part of it: no touch reaches it.
    bool covered = false;
    int tag = 0;
    int actions = 0;
    // Drawn where a finger can reach it: visible, not fully transparent, not covered, and its
    // box meets the picture (parked items lie far outside it). Whether the child sees it there, or
    // something covers it, only the drawn frame tells (TestHost::seen); places a finger aims
    // at without seeing them (invisible targets) need only this.
    bool reachable() const;
    engine::Vec2 centre() const { return {box.getMidX(), box.getMidY()}; }
};

// Every named node of the running scene, depth first in drawing order.
std::vector<SeenNode> seeScene();
// The first named node called `name`, or nothing.
std::optional<SeenNode> seeNode(const std::string& name);
// The node's box in picture points.
engine::Rect pictureBox(const engine::Node* node);

// A fingerprint of what a player could tell apart: the screen, every named node's picture,
// opacity state, visibility, tag and whether it is on the picture, the game variables and the
// store. Items that merely move (a tool under the finger) leave it unchanged.
uint64_t sceneFingerprint();

inline constexpr float PICTURE_WIDTH = 768, PICTURE_HEIGHT = 1024;

}  // namespace qa
