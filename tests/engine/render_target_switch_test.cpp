// Changes of target on the software GL driver: each one waits for what the old target was given
// (so the driver never draws two batches at once and keeps no extra ones), including the
// switches the backend makes on its own to clear a new target, read one back or free destroyed
// textures, and drawing still goes to the target it went to before.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/sdl/SdlBackend.h"

using namespace engine;

namespace {

constexpr int kSide = 8;

class TargetSwitchTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend = SdlBackend::createHeadless();
        ASSERT_NE(backend, nullptr) << "no headless backend";
        if (!backend->waitsAtTargetSwitch()) GTEST_SKIP() << "not the software GL driver";
        a = backend->createTexture(kSide, kSide, true);
        b = backend->createTexture(kSide, kSide, true);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
    }
    void TearDown() override {
        if (!backend) return;
        backend->destroyTexture(a);
        backend->destroyTexture(b);
    }

    // The colour of one pixel of `target`.
    Color4B pixelOf(GpuTexture* target, int x, int y) {
        std::vector<uint8_t> pixels(size_t(kSide) * kSide * 4);
        EXPECT_TRUE(backend->readPixels(target, kSide, kSide, pixels.data()));
        const uint8_t* p = pixels.data() + (size_t(y) * kSide + size_t(x)) * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    std::shared_ptr<SdlBackend> backend;
    GpuTexture* a = nullptr;
    GpuTexture* b = nullptr;
};

bool sameColor(Color4B x, Color4B y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}

TEST_F(TargetSwitchTest, EveryChangeOfTargetWaitsOnceAndDrawingStaysOnItsTarget) {
    struct Step {
        std::string what;
        std::function<void()> run;
        uint64_t waits;  // the changes of target the step makes
    };
    GpuTexture* made = nullptr;
    const Color4B red{255, 0, 0, 255};
    const std::vector<Step> steps = {
        {"to a target", [&] { backend->setTarget(a); }, 1},
        {"to the same target", [&] { backend->setTarget(a); }, 0},
        {"to another target", [&] { backend->setTarget(b); }, 1},
        {"a picture made", [&] { backend->destroyTexture(backend->createTexture(kSide, kSide, false)); }, 0},
        {"a target made (cleared in passing)", [&] { made = backend->createTexture(kSide, kSide, true); }, 2},
        {"destroyed textures freed", [&] { backend->releaseDestroyed(); }, 2},
        {"another target read back", [&] { pixelOf(a, 0, 0); }, 2},
        {"the bound target read back", [&] { pixelOf(b, 0, 0); }, 0},
        {"to the window", [&] { backend->setTarget(nullptr); }, 1},
    };
    for (const Step& step : steps) {
        const uint64_t before = backend->targetSwitchWaits();
        step.run();
        EXPECT_EQ(backend->targetSwitchWaits() - before, step.waits) << step.what;
    }
    ASSERT_NE(made, nullptr);

    // After the switches the backend made on its own, drawing still goes where it went: a fill
    // into b after a target was made, freed textures and a read of a lands in b alone.
    backend->setTarget(b);
    backend->fill(nullptr, {0, 0, 255, 255});
    GpuTexture* madeToo = backend->createTexture(kSide, kSide, true);
    backend->releaseDestroyed();
    pixelOf(a, 0, 0);
    const PixelBox corner{0, 0, 2, 2};
    backend->fill(&corner, red);
    EXPECT_TRUE(sameColor(pixelOf(b, 1, 1), red));
    EXPECT_TRUE(sameColor(pixelOf(b, 5, 5), Color4B{0, 0, 255, 255}));
    EXPECT_TRUE(sameColor(pixelOf(a, 1, 1), Color4B{0, 0, 0, 0}));
    EXPECT_TRUE(sameColor(pixelOf(madeToo, 1, 1), Color4B{0, 0, 0, 0}));
    backend->destroyTexture(madeToo);
    backend->destroyTexture(made);
}

}  // namespace
