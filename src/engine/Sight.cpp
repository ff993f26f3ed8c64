#include "engine/Sight.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/Node.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

constexpr int kWidth = Renderer::kFrameWidth, kHeight = Renderer::kFrameHeight;

// Hides nodes for as long as it lives, then gives each its own visibility back, however the
// drawing in between ends.
class HiddenWhileAlive {
public:
    explicit HiddenWhileAlive(const std::vector<Node*>& nodes) {
        for (Node* node : nodes) {
            if (!node) continue;
            before_.emplace_back(node, node->isVisible());
            node->setVisible(false);
        }
    }
    ~HiddenWhileAlive() {
        // Backwards, so that a node named twice ends as it was before the first.
        for (auto it = before_.rbegin(); it != before_.rend(); ++it) it->first->setVisible(it->second);
    }
    HiddenWhileAlive(const HiddenWhileAlive&) = delete;
    HiddenWhileAlive& operator=(const HiddenWhileAlive&) = delete;

private:
    std::vector<std::pair<Node*, bool>> before_;
};

// `node` lies in root's tree and neither it nor a parent up to the root is hidden.
bool shownUnder(const Node& root, const Node& node) {
    for (const Node* n = &node; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
        if (n == &root) return true;
    }
    return false;
}

}  // namespace

std::unique_ptr<Sight> Sight::createBeside(Renderer& game) {
    std::unique_ptr<Renderer> renderer = Renderer::createBeside(game);
    if (!renderer) return nullptr;
    return std::unique_ptr<Sight>(new Sight(std::move(renderer)));
}

Sight::Sight(std::unique_ptr<Renderer> renderer) : renderer_(std::move(renderer)) {}

Sight::~Sight() = default;

bool Sight::seenAt(Node& root, Node& node, Vec2 point, const std::vector<Node*>& through) {
    if (!shownUnder(root, node)) return false;
    const int px = int(std::floor(point.x)), py = int(std::floor(point.y));
    const int x0 = std::max(0, px - kSquareRadius), x1 = std::min(kWidth - 1, px + kSquareRadius);
    const int y0 = std::max(0, py - kSquareRadius), y1 = std::min(kHeight - 1, py + kSquareRadius);
    if (x0 > x1 || y0 > y1) return false;
    // As it is, drawn whole (the game draws into render textures behind this compositor's back,
    // so what its last frame shows of them may be out of date); then without the node, which
    // draws again only where the node was.
    renderer_->forgetPastFrames();
    std::vector<Node*> left = through;
    const std::vector<uint8_t> shown = drawWithout(root, left);
    left.push_back(&node);
    const std::vector<uint8_t> without = drawWithout(root, left);
    const size_t bytes = size_t(x1 - x0 + 1) * 4;
    for (int y = y0; y <= y1; ++y) {
        const size_t at = (size_t(kHeight - 1 - y) * kWidth + size_t(x0)) * 4;
        if (std::memcmp(shown.data() + at, without.data() + at, bytes) != 0) return true;
    }
    return false;
}

std::vector<uint8_t> Sight::frameWithout(Node& root, const std::vector<Node*>& left) {
    renderer_->forgetPastFrames();
    return drawWithout(root, left);
}

std::vector<uint8_t> Sight::drawWithout(Node& root, const std::vector<Node*>& left) {
    {
        const HiddenWhileAlive hidden(left);
        renderer_->beginFrame();
        root.visit(*renderer_, Affine::identity());
        renderer_->endFrame();
    }
    return renderer_->readFramePixels();
}

}  // namespace engine
