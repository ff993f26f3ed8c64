// Sprites: a texture (or part of one) as a node whose content size is the image's size.
#include "engine/Sprite.h"

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/render/DrawUtil.h"
#include "engine/render/Renderer.h"

namespace engine {

// Draws a rectangle of a shared texture, stretched over the node's content size. Each change of
// texture goes through the shared_ptr overload of setTexture(), which resets the rectangle to the
// whole image and rewrites the name, so a sub-rectangle or another name has to be set after it.
Sprite::Sprite() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

std::unique_ptr<Sprite> Sprite::create(const std::string& fileName) {
    auto s = std::make_unique<Sprite>();
    s->setTexture(fileName);
    return s;
}

std::unique_ptr<Sprite> Sprite::createWithTexture(std::shared_ptr<Texture2D> texture) {
    auto s = std::make_unique<Sprite>();
    s->setTexture(std::move(texture));
    return s;
}

std::unique_ptr<Sprite> Sprite::createWithTexture(std::shared_ptr<Texture2D> texture, const Rect& rect) {
    auto s = std::make_unique<Sprite>();
    s->setTexture(std::move(texture));
    s->setTextureRect(rect);
    return s;
}

std::unique_ptr<Sprite> Sprite::createWithSpriteFrameName(const std::string& frameName) {
    auto s = std::make_unique<Sprite>();
    if (const SpriteFrame* f = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName)) {
        s->setSpriteFrame(*f);
    } else {
        log("sprite: no sprite frame named %s", frameName.c_str());
    }
    // Set last, because setSpriteFrame() leaves the sheet's own name here; a frame that was not
    // found keeps its name too.
    s->imageName_ = frameName;
    return s;
}

void Sprite::setTexture(const std::string& fileName) {
    setTexture(TextureCache::getInstance().addImage(fileName));
    // Kept even when the image is missing, so a QA dump shows what was asked for.
    imageName_ = fileName;
}

void Sprite::setTexture(std::shared_ptr<Texture2D> texture) {
    texture_ = std::move(texture);
    imageName_.clear();
    if (texture_ && !texture_->getPath().empty()) {
        const std::string& dir = Files::getInstance().getResourceDirectory();
        const std::string& path = texture_->getPath();
        // A path under the resource directory loses that prefix: with "/res/", "/res/ui/a.png"
        // becomes "ui/a.png". One outside it stays whole.
        imageName_ = path.compare(0, dir.size(), dir) == 0 ? path.substr(dir.size()) : path;
    }
    const Size size = texture_ ? texture_->getContentSize() : Size();
    textureRect_ = Rect(0, 0, size.width, size.height);
    setContentSize(size);
}

void Sprite::setTextureRect(const Rect& rect) {
    textureRect_ = rect;
    setContentSize(rect.size);
}

void Sprite::setSpriteFrame(const SpriteFrame& frame) {
    // The texture goes first: the other way round, its full size would overwrite the frame's
    // rectangle.
    setTexture(frame.texture);
    setTextureRect(frame.rect);
}

void Sprite::draw(Renderer& renderer, const Affine& nodeToWorld) {
    if (!texture_) return;
    const Size size = getContentSize();
    if (size.width <= 0 || size.height <= 0) return;
    // The target is the content size, not the rectangle's: a 64 x 64 rectangle with content size
    // 128 x 64 is drawn twice as wide.
    drawTexturedRect(renderer, texture_.get(), textureRect_, Rect(0, 0, size.width, size.height), nodeToWorld,
                     premultipliedColor(getColor(), getOpacity()), blend_, flipX_, flipY_);
}

}  // namespace engine
