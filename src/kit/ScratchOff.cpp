/*
 * Rubs a picture away by multiplying stamps into a render texture, and measures progress by the
 * targets those stamps meet. create comes first, then snapshot fills the texture; each stroke
 * draws a row of stamps and leaves the last one for countHits to test. A target's tag is its
 * state, 0 for waiting and 1 for counted, and reset puts all of it back to the start.
 */
#include "kit/ScratchOff.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "core/GameState.h"
#include "engine/Director.h"
#include "engine/Events.h"
#include "engine/RenderTexture.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "kit/Helpers.h"

namespace kit {
namespace {

// One generator serves all ScratchOff objects. Its fixed seed gives the same sequence of turns in
// each run unless seedStampRotation sets another.
std::mt19937& stampRotation() {
    static std::mt19937 source(20261223u);
    return source;
}

}  // namespace

ScratchOff::ScratchOff() = default;
ScratchOff::~ScratchOff() = default;

void ScratchOff::seedStampRotation(unsigned seed) {
    stampRotation().seed(seed);
}

engine::RenderTexture* ScratchOff::create(engine::Node* layer, int z) {
    auto texture = engine::RenderTexture::create(768, 1024);
    texture->setPosition(CENTRE);
    texture->setName("scratchTexture");
    // The layer owns the texture from here on; scratchTexture only points to it.
    scratchTexture = layer->addChild(std::move(texture), z);
    return scratchTexture;
}

void ScratchOff::addTargets(engine::Node* layer, std::span<const engine::Vec2> positions,
                            std::span<engine::Sprite*> sprites, const char* field, const TargetLook& look) {
    // Stops at the shorter of the two spans. Further calls add to the same targets list, so
    // countHits covers the targets of all of them.
    for (size_t i = 0; i < positions.size() && i < sprites.size(); ++i) {
        engine::Sprite* target =
            createNamedSprite(layer, STAMP_IMAGE, positions[i], fieldName(field, int(i)), look.scale, look.z);
        target->setTag(0);
        target->setOpacity(look.opacity);
        sprites[i] = target;
        targets.push_back(target);
    }
}

void ScratchOff::snapshot(engine::Node* layer, const std::vector<engine::Node*>& nodes, float tallYScale) {
    // On a tall screen the layer is squeezed; the scale goes to 1 so that the picture is taken at
    // full height, and comes back only after the flush.
    if (isIphone5) layer->setScaleY(1.0f);
    scratchTexture->beginWithClear(1, 1, 1, 1);
    for (engine::Node* node : nodes) scratchTexture->drawNode(*node);
    scratchTexture->end();
    scratchTexture->flush();
    if (isIphone5) layer->setScaleY(tallYScale);
}

void ScratchOff::warmUp(const std::vector<engine::Node*>& nodes, float stampScale) {
    // Each picture is drawn twice, 1:1 as the snapshot draws it: the middle of its stored part
    // (solid, mostly) and that part's top left corner (see-through: the asset build keeps a
    // transparent margin there), each moved to the middle of a small texture of its own.
    constexpr int kSide = 64;
    const engine::Vec2 middle(kSide / 2.0f, kSide / 2.0f);
    auto target = engine::RenderTexture::create(kSide, kSide);
    target->beginWithClear(1, 1, 1, 1);
    auto drawAt = [&](engine::Node& node, engine::Vec2 inNode) {
        const engine::Vec2 kept = node.getPosition();
        // Shifts the node so that the chosen point lands on the middle. If the point lies at (100,
        // 900) in the parent, the node moves by (-68, -868) and the point comes to (32, 32).
        node.setPosition(kept + middle - node.getNodeToParentTransform().apply(inNode));
        target->drawNode(node);
        node.setPosition(kept);
    };
    for (engine::Node* node : nodes) {
        auto* sprite = dynamic_cast<engine::Sprite*>(node);
        if (!sprite || !sprite->getTexture()) continue;
        // Hidden until a later step (the skin under the strips), shown by the time of its snapshot.
        const bool visible = sprite->isVisible();
        sprite->setVisible(true);
        const engine::Rect stored = sprite->getTexture()->getStoredRect();
        const float height = sprite->getContentSize().height;
        // The stored part is measured from the top and node space from the bottom, hence the
        // subtraction: in a picture 1024 high, y 300 becomes 724.
        drawAt(*sprite, {stored.getMidX(), height - stored.getMidY()});
        drawAt(*sprite, {stored.getMinX() + 1, height - stored.getMinY() - 1});
        sprite->setVisible(visible);
    }
    // A stamp as a stroke draws it: scaled, turned, multiplying what is there.
    auto stamp = engine::Sprite::create(STAMP_IMAGE);
    stamp->setScale(stampScale);
    stamp->setRotation(45);
    stamp->setBlendFunc({engine::BlendFactor::DstColor, engine::BlendFactor::Zero});
    stamp->setPosition(middle);
    target->drawNode(*stamp);
    target->end();
    target->flush();
}

void ScratchOff::stroke(const engine::Touch& touch, engine::Node* layer, float stampScale, engine::Vec2 stampOffset) {
    // The current point arrives in view space, the previous one already in GL space.
    strokePoint = layer->convertToNodeSpace(engine::Director::getInstance().convertToGL(touch.getLocationInView()));
    strokePrevPoint = layer->convertToNodeSpace(touch.getPreviousLocation());

    scratchTexture->flush();
    scratchTexture->begin();
    // A move of 1 or less draws nothing and keeps the earlier stamps, so countHits then tests the
    // previous stroke's stamp again.
    const float d = strokePoint.distance(strokePrevPoint);
    if (d > 1) {
        stampSprites.clear();
        // lastStamp points into stampSprites, so it must not outlive the clearing of that list.
        lastStamp = nullptr;
        const int n = int(std::min(d, MAX_STROKE_LENGTH));
        stampSprites.reserve(size_t(n));
        for (int i = 0; i < n; ++i) {
            auto stamp = engine::Sprite::create(STAMP_IMAGE);
            stamp->setScale(stampScale);
            // The result is the stamp times what is already there, so stamping can only lower a
            // value, and one that has reached 0 stays 0.
            stamp->setBlendFunc({engine::BlendFactor::DstColor, engine::BlendFactor::Zero});
            lastStamp = stamp.get();
            stampSprites.push_back(std::move(stamp));
        }
        for (int i = 0; i < n; ++i) {
            engine::Sprite& stamp = *stampSprites[size_t(i)];
            // Stamps lie one unit apart, from the current point back towards the previous one. For
            // a distance of 10, i / d runs from 0 to 0.9. Beyond MAX_STROKE_LENGTH the spacing
            // stays the same and the stamps cover the part nearest the current point.
            stamp.setPosition(strokePoint + (strokePrevPoint - strokePoint) * (float(i) / d) + stampOffset);
            stamp.setRotation(float(stampRotation()() % 360));
            scratchTexture->drawNode(stamp);
        }
    }
    scratchTexture->end();
    scratchTexture->flush();
}

// Adds only targets not counted before, so the caller can keep one running total. The stamp has no
// parent and its box is in the space of the layer given to stroke, so the targets must be direct
// children of that layer for the boxes to compare.
void ScratchOff::countHits(int& hitCounter) const {
    if (!lastStamp) return;
    const engine::Rect stampBox = lastStamp->getBoundingBox();
    for (engine::Sprite* target : targets) {
        if (stampBox.intersectsRect(target->getBoundingBox()) && target->getTag() == 0) {
            target->setTag(1);
            ++hitCounter;
        }
    }
}

void ScratchOff::reset(int& hitCounter) {
    hitCounter = 0;
    // The texture is left fully transparent, and multiplying cannot bring anything back, so a new
    // snapshot is needed before strokes show again.
    scratchTexture->clear(0, 0, 0, 0);
    for (engine::Sprite* target : targets) target->setTag(0);
    stampSprites.clear();
    lastStamp = nullptr;
}

}  // namespace kit
