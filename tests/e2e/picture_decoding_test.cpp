// Pictures are decoded on worker threads only for a renderer that will upload them. Played
// undrawn (the monkey's million events, the headless bot), screen after screen would otherwise
// queue decodes nobody waits for: the work piled up faster than the threads got through it, and
// the process spent minutes at exit finishing it.
#include <gtest/gtest.h>

#include "engine/Texture.h"
#include "platform/qa/SceneRegistry.h"
#include "platform/qa/TestHost.h"

namespace {

uint64_t decodesWhileShowingEveryScreen(bool drawn) {
    qa::HostOptions options;
    options.renderer = drawn;
    qa::TestHost host(options);
    host.boot();
    const uint64_t before = engine::TextureCache::backgroundDecodes();
    for (const std::string& name : qa::sceneNames()) {
        EXPECT_TRUE(host.showScene(name)) << name;
        host.frames(2);
    }
    return engine::TextureCache::backgroundDecodes() - before;
}

TEST(PictureDecoding, OnlyADrawnGameDecodesInTheBackground) {
    EXPECT_EQ(decodesWhileShowingEveryScreen(false), 0u);
    EXPECT_GT(decodesWhileShowingEveryScreen(true), 20u);
}

}  // namespace
