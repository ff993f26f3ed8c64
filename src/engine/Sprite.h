// A textured quad. Content size = image size (or sub-rectangle size).
#pragma once
#include <memory>
#include <string>

#include "engine/Node.h"
#include "engine/Texture.h"

namespace engine {

class Sprite : public Node {
public:
    // A missing or unreadable file gives an empty sprite (size 0) and one log line naming it.
    static std::unique_ptr<Sprite> create(const std::string& fileName);
    static std::unique_ptr<Sprite> createWithTexture(std::shared_ptr<Texture2D> texture);
    static std::unique_ptr<Sprite> createWithTexture(std::shared_ptr<Texture2D> texture, const Rect& rect);
    static std::unique_ptr<Sprite> createWithSpriteFrameName(const std::string& frameName);
    Sprite();

    // Shows another image; the sprite takes that image's size.
    void setTexture(const std::string& fileName);
    void setTexture(std::shared_ptr<Texture2D> texture);
    void setTextureRect(const Rect& rect);  // texture pixels, origin top left; sets content size
    void setSpriteFrame(const SpriteFrame& frame);
    const std::shared_ptr<Texture2D>& getTexture() const { return texture_; }
    const Rect& getTextureRect() const { return textureRect_; }
    // The file name last shown (for QA dumps); empty for textures not loaded from a file.
    const std::string& getImageName() const { return imageName_; }

    void setFlippedX(bool f) { flipX_ = f; }
    void setFlippedY(bool f) { flipY_ = f; }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }
    void setBlendFunc(BlendFunc b) { blend_ = b; }
    BlendFunc getBlendFunc() const { return blend_; }

    void draw(Renderer& renderer, const Affine& nodeToWorld) override;

private:
    std::shared_ptr<Texture2D> texture_;
    Rect textureRect_;
    std::string imageName_;
    bool flipX_ = false, flipY_ = false;
    BlendFunc blend_;
};

}  // namespace engine
