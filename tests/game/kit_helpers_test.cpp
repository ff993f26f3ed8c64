// The shared scene helpers: sprites, particles, the tap sound, the pick pulse, scene changes
// under the banner ratio and level unlocking.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "engine/Store.h"
#include "kit/Helpers.h"
#include "platform/qa/TestHost.h"

namespace {

// Runs the kit's helpers in a live host without a renderer and reads back what they left behind:
// nodes under a shared layer, played sounds, the running scene and stored keys. The layer hangs in
// a running scene, so actions on its sprites move on as the host's clock is advanced. The scene
// owns the layer and the tests hold plain pointers, so layer and its sprites must not be used once
// kit::replace has put another scene in place.
class KitHelpersTest : public ::testing::Test {
protected:
    KitHelpersTest() : host(qa::HostOptions{.dataDir = "", .resourceDir = ORVANDEL_TEST_RESOURCES, .renderer = false}) {
        auto scene = engine::Scene::create();
        layer = scene->addChild(engine::Layer::create());
        // The scene is handed over here, so the layer's pointer has to be taken first; afterwards
        // the local scene holds nothing.
        host.runScene(std::move(scene));
    }
    qa::TestHost host;
    engine::Layer* layer = nullptr;
};

TEST_F(KitHelpersTest, CreateSpritePlacesScalesAndAddsTheImage) {
    engine::Sprite* sprite = kit::createSprite(false, layer, "click_target.png", {120, 340}, 0.5f, 7);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getParent(), layer);
    EXPECT_EQ(sprite->getImageName(), "click_target.png");
    EXPECT_EQ(sprite->getPosition(), engine::Vec2(120, 340));
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(sprite->getScaleY(), 0.5f);
    EXPECT_EQ(sprite->getLocalZOrder(), 7);
    EXPECT_EQ(sprite->getTag(), -1) << "no tag";
}

TEST_F(KitHelpersTest, AddParticleUsesFreePositionTypeAtTheGivenPlaceAndZ) {
    engine::ParticleSystem* particles = kit::addParticle("success.plist", layer, {10, 20}, 30);
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(particles->getParent(), layer);
    EXPECT_EQ(particles->getFileName(), "success.plist");
    EXPECT_EQ(particles->getPosition(), engine::Vec2(10, 20));
    EXPECT_EQ(particles->getLocalZOrder(), 30);
    EXPECT_EQ(particles->getPositionType(), engine::ParticleSystem::PositionType::Free);
}

TEST_F(KitHelpersTest, MissingFilesStillGiveAnAddedEmptyNodeAndOneLogLineEach) {
    // Callers keep the pointer and place or test it, so a missing file must not leave them
    // with nothing; an empty node is drawn as nothing and can never be hit.
    struct Case {
        const char* file;
        // A plain function pointer is enough because the lambdas capture nothing; their Sprite and
        // ParticleSystem results convert to the common Node pointer.
        engine::Node* (*make)(engine::Layer* parent, const char* file);
    };
    const Case cases[] = {
        {"no_such_picture.png",
         [](engine::Layer* p, const char* f) -> engine::Node* {
             return kit::createSprite(false, p, f, {50, 60}, 2, 3);
         }},
        {"no_such_frame.png",
         [](engine::Layer* p, const char* f) -> engine::Node* {
             return kit::createSprite(true, p, f, {50, 60}, 2, 3);
         }},
        {"no_such_burst.plist",
         [](engine::Layer* p, const char* f) -> engine::Node* {
             return kit::addParticle(f, p, {50, 60}, 3);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Counted anew in each round, since the node of the round before stays in the layer.
        const size_t children = layer->getChildrenCount();
        engine::Node* node = c.make(layer, c.file);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getParent(), layer);
        EXPECT_EQ(layer->getChildrenCount(), children + 1);
        EXPECT_EQ(node->getPosition(), engine::Vec2(50, 60));
        EXPECT_EQ(node->getLocalZOrder(), 3);
        EXPECT_FALSE(node->getBoundingBox().containsPoint({50, 60})) << "nothing there to hit";
        const auto lines = host.logLines();
        // Filtering by this round's file name keeps the other rounds' lines out of the count.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& l) { return l.find(c.file) != std::string::npos; }),
                  1);
    }
    host.frames(2);  // and the frame goes on with them in the tree
}

TEST_F(KitHelpersTest, TapSoundPlaysTheClickOnceAndReturnsItsId) {
    const size_t before = host.sounds().size();
    const unsigned id = kit::TapSound();
    ASSERT_EQ(host.sounds().size(), before + 1);
    const engine::SoundEffectRecord& played = host.sounds().back();
    EXPECT_EQ(played.file, "click_btn.mp3");
    EXPECT_FALSE(played.loop);
    EXPECT_EQ(played.id, id);
    // Zero is the id kit::LoopSound reports once it is stopped, so a playing effect must not have
    // it.
    EXPECT_NE(id, 0u);
}

TEST_F(KitHelpersTest, ScaleInOutTwiceTakesOnePointTwoSecondsAndEndsWhereItStarted) {
    engine::Sprite* sprite = kit::createSprite(false, layer, "item.png", {0, 0}, 1.0f, 0);
    kit::scaleInOutEffect(sprite, 0, 2);
    // One pulse takes 0.6 s, 0.3 up and 0.3 down, so two peak at 0.3 s and 0.9 s and end at 1.2 s.
    host.advance(0.3);
    EXPECT_NEAR(sprite->getScaleX(), 1.1f, 1e-4) << "first peak";
    EXPECT_NEAR(sprite->getScaleY(), 1.1f, 1e-4);
    host.advance(0.6);
    EXPECT_NEAR(sprite->getScaleX(), 1.1f, 1e-4) << "second peak";
    // Stops at 0.9 + 0.3 - 1/60, about 1.183 s, so that the single frame below is the one that
    // ends the action.
    host.advance(0.3 - 1.0 / 60);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 1) << "still running one frame before 1.2 s";
    host.frames(1);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0);
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(sprite->getScaleY(), 1.0f);
}

TEST_F(KitHelpersTest, ScaleInOutWaitsForItsDelayAndPulsesAboutTheCurrentScale) {
    engine::Sprite* sprite = kit::createSprite(false, layer, "item.png", {0, 0}, 1.0f, 0);
    // Unequal scales show that the pulse adds 0.1 on each axis: 0.5 to 0.6 and 0.7 to 0.8.
    // Multiplying by 1.1 would give 0.55 and 0.77.
    sprite->setScale(0.5f, 0.7f);
    kit::scaleInOutEffect(sprite, 1.0f, 1);
    host.advance(1.0);
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 0.5f) << "nothing moves during the delay";
    // The peak is due at 1.0 + 0.3 = 1.3 s and the return at 1.6 s, counted from the call.
    host.advance(0.3);
    EXPECT_NEAR(sprite->getScaleX(), 0.6f, 1e-4);
    EXPECT_NEAR(sprite->getScaleY(), 0.8f, 1e-4);
    host.advance(0.3);
    EXPECT_NEAR(sprite->getScaleX(), 0.5f, 1e-4);
    EXPECT_NEAR(sprite->getScaleY(), 0.7f, 1e-4);
}

TEST_F(KitHelpersTest, ReplaceSqueezesTheNewSceneByTheStoredRatio) {
    for (float ratio : {1.0f, 0.9f}) {
        SCOPED_TRACE(ratio);
        host.store().setFloatForKey("adScaleRatio", ratio);
        auto scene = engine::Scene::create();
        scene->setAnchorPoint({0.5f, 1.0f});
        engine::Scene* raw = scene.get();
        kit::replace(std::move(scene));
        host.frames(1);
        ASSERT_EQ(engine::Director::getInstance().getRunningScene(), raw);
        EXPECT_FLOAT_EQ(raw->getScaleY(), ratio);
        EXPECT_FLOAT_EQ(raw->getScaleX(), 1.0f);
        // Squeezed towards the top-centre anchor: the top edge stays, the bottom rises.
        EXPECT_NEAR(raw->convertToWorldSpace({384, 1024}).y, 1024, 0.01);
        // With ratio 0.9 the bottom edge rises to 1024 × 0.1 = 102.4; with 1.0 it stays at 0.
        EXPECT_NEAR(raw->convertToWorldSpace({384, 0}).y, 1024 * (1 - ratio), 0.01);
    }
}

TEST_F(KitHelpersTest, UnlockLevelStoresFalseAndFlushesAndIsIdempotent) {
    // Flushed as true first, so that an unlock which writes nothing, or does not flush, is still
    // found locked after the reopening.
    host.store().setBoolForKey("isLevel3Locked", true);
    host.store().flush();
    kit::unlockLevel(3);
    kit::unlockLevel(3);
    // Reopen: only flushed writes survive a close.
    auto& store = engine::Store::getInstance();
    store.close();
    store.open(host.dataDir());
    // The key must be there, and the read below falls back to true, so a lost key cannot pass for
    // an unlocked level.
    ASSERT_TRUE(store.hasKey("isLevel3Locked"));
    EXPECT_FALSE(store.getBoolForKey("isLevel3Locked", true));
    for (int n : {0, 1, 2, 4, 5, 6}) EXPECT_FALSE(store.hasKey("isLevel" + std::to_string(n) + "Locked")) << n;
}

}  // namespace
