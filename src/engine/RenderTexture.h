// An offscreen RGBA target that nodes can be drawn into and that is shown as a sprite.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/Director.h"
#include "engine/Sprite.h"

namespace engine {

class RenderTexture : public Node {
public:
    // 32-bit RGBA, width × height pixels (the game uses 768 × 1024, the design space).
    static std::unique_ptr<RenderTexture> create(int width, int height);
    RenderTexture();
    ~RenderTexture() override;

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    // Draws `node` with its own transform only, as if this texture were its parent;
    // its children come along. Works for nodes that are not in any scene.
    void drawNode(Node& node);
    void end();
    // Drawing happens immediately, so this only finishes any pending backend work.
    void flush();
    void clear(float r, float g, float b, float a);
    // The sprite that shows the texture (the right way up), a child of this node.
    Sprite* getSprite() const { return sprite_; }
    // Saves as PNG now; `done(ok, fullPath)` runs as a completion of `owner` at the end of the
    // frame (see Director::runAfterFrame): never inside this call, never after `owner` is gone.
    void saveToFile(const std::string& fullPath, Node* owner, Director::SaveCallback done);
    // Reads back the pixels (RGBA8, rows top to bottom) for tests.
    std::vector<uint8_t> readPixels() const;
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }

private:
    int width_ = 0, height_ = 0;
    std::shared_ptr<Texture2D> texture_;
    Sprite* sprite_ = nullptr;
    bool drawing_ = false;
};

}  // namespace engine
