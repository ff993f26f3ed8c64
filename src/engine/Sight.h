// What a player sees: a node is seen at a point of the frame when drawing the frame without it
// changes the pixels there. A node under an opaque one, hidden, transparent or drawn elsewhere
// is not seen, whatever its box and z-order say. The frames are drawn by a compositor of its own
// beside the game's (Renderer::createBeside), so the game's frames, damage and settled base stay
// as they are.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Math.h"

namespace engine {

class Node;
class Renderer;

class Sight {
public:
    // Half the side of the square compared around a point, in design points: the middle of a
    // fingertip. What shows anywhere in it is seen there, so a gap in a picture at the very
    // point does not hide it.
    static constexpr int kSquareRadius = 10;

    // Null when the second compositor cannot be made.
    static std::unique_ptr<Sight> createBeside(Renderer& game);
    ~Sight();
    Sight(const Sight&) = delete;
    Sight& operator=(const Sight&) = delete;

    // Whether `node` is seen in the frame `root` draws, within kSquareRadius of `point` (design
    // points, origin bottom left). A node outside root's tree, or hidden with a parent, is not.
    // `through` is looked through, left out of both frames: guides drawn over everything on
    // purpose (a hint's pointing hand) hide nothing they pass over.
    bool seenAt(Node& root, Node& node, Vec2 point, const std::vector<Node*>& through = {});

    // The frame `root` draws with `left` out (premultiplied RGBA8, rows top to bottom, 768 ×
    // 1024). Every node's visibility is as it was afterwards.
    std::vector<uint8_t> frameWithout(Node& root, const std::vector<Node*>& left);

private:
    explicit Sight(std::unique_ptr<Renderer> renderer);
    // One frame of `root` with `left` hidden, drawn again only where it differs from the last.
    std::vector<uint8_t> drawWithout(Node& root, const std::vector<Node*>& left);

    std::unique_ptr<Renderer> renderer_;
};

}  // namespace engine
