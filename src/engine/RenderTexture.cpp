// Render textures: an offscreen RGBA target in design space, shown through a child sprite.
#include "engine/RenderTexture.h"

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/assets/PngFile.h"
#include "engine/render/Renderer.h"

namespace engine {

std::unique_ptr<RenderTexture> RenderTexture::create(int width, int height) {
    auto rt = std::make_unique<RenderTexture>();
    rt->width_ = std::max(0, width);
    rt->height_ = std::max(0, height);
    rt->setContentSize(Size(float(rt->width_), float(rt->height_)));
    rt->setAnchorPoint(Vec2(0.5f, 0.5f));
    rt->texture_ = Texture2D::createTarget(rt->width_, rt->height_);
    // Without a renderer (logic-only runs) the texture stays empty and drawing into it does nothing.
    if (Renderer* r = Renderer::active(); r && width > 0 && height > 0) r->textureOf(*rt->texture_);
    auto sprite = Sprite::createWithTexture(rt->texture_);
    sprite->setPosition(float(rt->width_) * 0.5f, float(rt->height_) * 0.5f);
    rt->sprite_ = rt->addChild(std::move(sprite));
    return rt;
}

RenderTexture::RenderTexture() = default;

RenderTexture::~RenderTexture() {
    if (drawing_) end();
}

void RenderTexture::begin() {
    Renderer* r = Renderer::active();
    if (drawing_ || !r || !texture_ || width_ <= 0 || height_ <= 0 || !r->textureOf(*texture_)) return;
    r->pushTarget(*texture_);
    drawing_ = true;
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    if (drawing_) Renderer::active()->clearTarget(Color4F{r, g, b, a});
}

void RenderTexture::drawNode(Node& node) {
    Renderer* r = Renderer::active();
    if (!r) return;
    // Outside begin/end the node is drawn into the texture all the same.
    const bool wasDrawing = drawing_;
    if (!wasDrawing) begin();
    if (!drawing_) return;
    node.visit(*r, Affine::identity());
    if (!wasDrawing) end();
}

void RenderTexture::end() {
    if (!drawing_) return;
    drawing_ = false;
    if (Renderer* r = Renderer::active()) r->popTarget();
}

void RenderTexture::flush() {
    if (Renderer* r = Renderer::active()) r->flush();
}

void RenderTexture::clear(float r, float g, float b, float a) {
    const bool wasDrawing = drawing_;
    if (!wasDrawing) begin();
    if (!drawing_) return;
    Renderer::active()->clearTarget(Color4F{r, g, b, a});
    if (!wasDrawing) end();
}

std::vector<uint8_t> RenderTexture::readPixels() const {
    Renderer* r = Renderer::active();
    if (!r || !texture_) return std::vector<uint8_t>(size_t(width_) * size_t(height_) * 4, 0);
    return r->readTargetPixels(*texture_);
}

void RenderTexture::saveToFile(const std::string& fullPath, Node* owner, Director::SaveCallback done) {
    std::vector<uint8_t> pixels = readPixels();
    const bool ok = writePremultipliedPNG(fullPath, pixels, width_, height_);
    if (!done) return;
    // Through the director, not the running scene's timers: a scene replaced in the meantime
    // would drop the call, and a screen destroyed in the meantime would still get it.
    Director::getInstance().runAfterFrame(owner, [done = std::move(done), ok, fullPath] { done(ok, fullPath); });
}

}  // namespace engine
