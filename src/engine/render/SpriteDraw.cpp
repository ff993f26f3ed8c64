// Sprite::draw: the content rectangle mapped through the node's world transform.
#include "engine/Sprite.h"
#include "engine/render/DrawUtil.h"
#include "engine/render/Renderer.h"

namespace engine {

void Sprite::draw(Renderer& renderer, const Affine& nodeToWorld) {
    if (!texture_) return;
    const Size size = getContentSize();
    if (size.width <= 0 || size.height <= 0) return;
    drawTexturedRect(renderer, texture_.get(), textureRect_, Rect(0, 0, size.width, size.height), nodeToWorld,
                     premultipliedColor(getColor(), getOpacity()), blend_, flipX_, flipY_);
}

}  // namespace engine
