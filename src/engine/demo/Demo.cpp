/*
 * Builds a scene with a scratch-off card, bobbing balls, a title and a particle fountain, its
 * pictures computed pixel by pixel. The layer's init paints the textures, stacks the nodes by z
 * order and draws the silver card once into a render texture. From then on touches drive it: each
 * press or move becomes a line of stamps drawn into that texture, which clears its alpha and lets
 * the prize below show through.
 */
#include "engine/demo/Demo.h"

#include <cmath>

#include "engine/Action.h"
#include "engine/Events.h"
#include "engine/Label.h"
#include "engine/ParticleSystem.h"
#include "engine/RenderTexture.h"
#include "engine/Sprite.h"

namespace engine {

namespace {

// A w × h picture filled by `pixel(x, y)` -> RGBA (straight alpha), rows top to bottom.
template <class F>
std::shared_ptr<Texture2D> paint(int w, int h, F pixel) {
    Image picture = Image::allocate(w, h);
    for (int y = 0; y < h; ++y) {
        uint8_t* row = picture.row(y);
        for (int x = 0; x < w; ++x) {
            const Color4B c = pixel(x, y);
            row[x * 4 + 0] = c.r;
            row[x * 4 + 1] = c.g;
            row[x * 4 + 2] = c.b;
            row[x * 4 + 3] = c.a;
        }
    }
    return Texture2D::createWithPixels(std::move(picture));
}

std::shared_ptr<Texture2D> disc(int size, Color4B fill) {
    return paint(size, size, [=](int x, int y) {
        const float r = size * 0.5f, dx = x + 0.5f - r, dy = y + 0.5f - r;
        // Coverage falls from 1 to 0 over the last pixel inside the radius, which smooths the rim.
        // For size 90, pixel (0, 45) lies about 44.5 from the centre, so edge is about 0.5 and an
        // opaque fill gets alpha 126.
        const float edge = std::clamp(r - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
        return Color4B{fill.r, fill.g, fill.b, uint8_t(fill.a * edge)};
    });
}

// A rate of 60 with a mean life of 2 keeps about 120 particles alive, which is what maxParticles
// allows.
const char* kSparkle = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>maxParticles</key><integer>120</integer>
  <key>rate</key><real>60</real>
  <key>life</key><real>2</real>
  <key>lifeVar</key><real>0.5</real>
  <key>angle</key><real>90</real>
  <key>angleVar</key><real>30</real>
  <key>speed</key><real>160</real>
  <key>speedVar</key><real>40</real>
  <key>gravity</key><array><real>0</real><real>-120</real></array>
  <key>startSize</key><real>30</real>
  <key>endSize</key><real>6</real>
  <key>startColor</key><array><real>1</real><real>0.85</real><real>0.2</real><real>1</real></array>
  <key>endColor</key><array><real>1</real><real>0.3</real><real>0.6</real><real>0</real></array>
  <key>blendSrc</key><string>one</string>
  <key>blendDst</key><string>one</string>
</dict></plist>)";

class DemoLayer : public Layer {
public:
    bool init() override {
        auto backdrop = Sprite::createWithTexture(paint(768, 1024, [](int, int y) {
            // The gradient runs from (90, 170, 230) at y = 0 to (175, 107, 230) at y = 1023, where
            // t reaches 255; a taller picture would wrap t.
            const uint8_t t = uint8_t(y * 255 / 1023);
            return Color4B{uint8_t(90 + t / 3), uint8_t(170 - t / 4), 230, 255};
        }));
        backdrop->setPosition(384, 512);
        addChild(std::move(backdrop), -1);

        // What the scratch-off reveals.
        auto prize = Sprite::createWithTexture(disc(300, {255, 210, 60, 255}));
        prize->setPosition(384, 420);
        addChild(std::move(prize), 0);

        const Color4B colours[3] = {{240, 80, 90, 255}, {80, 200, 120, 255}, {150, 100, 240, 255}};
        for (int i = 0; i < 3; ++i) {
            auto ball = Sprite::createWithTexture(disc(90, colours[i]));
            ball->setPosition(180.0f + 200.0f * i, 880);
            // The two moves cancel out, so the ball does not drift however often they repeat. Each
            // way takes 0.6, 0.8 or 1.0, which keeps the three balls out of step.
            ball->runAction(
                RepeatForever::create(Sequence::make(EaseSineOut::create(MoveBy::create(0.6f + 0.2f * i, Vec2(0, -60))),
                                                     MoveBy::create(0.6f + 0.2f * i, Vec2(0, 60)))));
            addChild(std::move(ball), 3);
        }

        auto title = Label::createWithTTF("Rub the silver card to find the sun!", "teddybear.ttf", 40);
        title->setDimensions(600, 120);
        title->setAlignment(TextHAlignment::Center, TextVAlignment::Center);
        title->setTextColor({255, 255, 255, 255});
        title->setPosition(384, 700);
        addChild(std::move(title), 3);

        auto sparkle = ParticleSystem::createWithXML(kSparkle, "demo sparkle");
        sparkle->setPosition(384, 120);
        addChild(std::move(sparkle), 2);

        // A silver card over the prize, in a render texture that strokes punch holes into.
        auto card = RenderTexture::create(768, 1024);
        card->setPosition(384, 512);
        // The layer owns the card; scratch_ only points to it for the strokes.
        scratch_ = addChild(std::move(card), 1);
        auto silver = Sprite::createWithTexture(paint(360, 360, [](int x, int y) {
            // Squares of 12 pixels alternate between 180 and 210.
            const uint8_t v = uint8_t(180 + ((x / 12 + y / 12) % 2) * 30);
            return Color4B{v, v, uint8_t(v + 10), 255};
        }));
        silver->setPosition(384, 420);
        // Cleared to transparent, so only the silver square hides anything. It is drawn once:
        // redrawing it would fill the holes again.
        scratch_->beginWithClear(0, 0, 0, 0);
        scratch_->drawNode(*silver);
        scratch_->end();

        // The stamp is a mask: transparent where it erases, opaque white elsewhere.
        stamp_ = Sprite::createWithTexture(paint(48, 48, [](int x, int y) {
            const float dx = x - 23.5f, dy = y - 23.5f;
            // Fully 1 up to 21 pixels from the centre and 0 from 22 on, so the stamp's border
            // stays opaque and its square outline leaves no mark.
            const float inside = std::clamp(22.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            return Color4B{255, 255, 255, uint8_t(255 * (1 - inside))};
        }));
        // The result is stamp times card, with nothing of the old card added. Stamp alpha 0 brings
        // the card's alpha to 0, while opaque white multiplies by 1 and changes nothing.
        stamp_->setBlendFunc(BlendFunc{BlendFactor::DstColor, BlendFactor::Zero});

        TouchListener l;
        l.onTouchBegan = [this](Touch* t) {
            // A press has no earlier point, so both ends are the same and a tap alone makes a
            // hole.
            stampAlong(convertToNodeSpace(t->getLocation()), convertToNodeSpace(t->getLocation()));
            return true;
        };
        l.onTouchMoved = [this](Touch* t) {
            stampAlong(convertToNodeSpace(t->getPreviousLocation()), convertToNodeSpace(t->getLocation()));
        };
        EventDispatcher::getInstance().addTouchListener(this, std::move(l));
        return true;
    }

private:
    void stampAlong(Vec2 from, Vec2 to) {
        // Steps are about 6 apart, far less than the stamp's width, so a fast stroke leaves no
        // gaps: a distance of 20 gives n = 3 and four stamps. The minimum of 1 keeps the division
        // below from being 0 / 0 when the ends coincide.
        const int n = std::max(1, int(from.distance(to) / 6));
        // Begun without a clear, so the holes of earlier strokes remain.
        scratch_->begin();
        for (int i = 0; i <= n; ++i) {
            stamp_->setPosition(from + (to - from) * (float(i) / float(n)));
            scratch_->drawNode(*stamp_);
        }
        scratch_->end();
    }

    RenderTexture* scratch_ = nullptr;
    // Never added as a child, so it appears only through the drawNode calls in stampAlong.
    std::unique_ptr<Sprite> stamp_;
};

}  // namespace

std::unique_ptr<Scene> makeDemoScene() {
    auto scene = Scene::create();
    auto layer = std::make_unique<DemoLayer>();
    // Should init return false, the layer is destroyed here and the scene comes back without it.
    if (layer->init()) scene->addChild(std::move(layer));
    return scene;
}

}  // namespace engine
