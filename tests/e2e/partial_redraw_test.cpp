// The frame is drawn again only where it changed. Over the bot's whole playthrough (every
// level's tools, scratch-offs, bursts, popups and scene switches), frames drawn that way are
// compared with the same frame drawn whole.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/render/Renderer.h"
#include "platform/qa/Autoplay.h"
#include "platform/qa/TestHost.h"

namespace {

// The first pixel where two frames differ, as "(x, row): a vs b", or "" when none does.
std::string firstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return "sizes differ";
    if (std::memcmp(a.data(), b.data(), a.size()) == 0) return "";
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i]) continue;
        const size_t pixel = i / 4;
        const size_t x = pixel % engine::Renderer::kFrameWidth, row = pixel / engine::Renderer::kFrameWidth;
        auto rgba = [&](const std::vector<uint8_t>& p) {
            const size_t at = pixel * 4;
            return std::to_string(p[at]) + "," + std::to_string(p[at + 1]) + "," + std::to_string(p[at + 2]) + "," +
                   std::to_string(p[at + 3]);
        };
        return "(" + std::to_string(x) + ", " + std::to_string(row) + "): " + rgba(a) + " drawn in parts, " + rgba(b) +
               " drawn whole";
    }
    return "";
}

TEST(PartialRedraw, EveryComparedFrameOfThePlaythroughEqualsTheWholeFrame) {
    qa::TestHost host;
    host.boot();
    engine::Director& director = engine::Director::getInstance();
    engine::Renderer* renderer = director.getRenderer();
    ASSERT_NE(renderer, nullptr);

    int frame = 0, compared = 0, partial = 0, sinceSwitch = 0;
    std::string scene;
    std::vector<std::string> faults;
    qa::AutoplayOptions bot;
    bot.frame = [&] {
        host.frames(1);
        const std::vector<engine::PixelBox> boxes = renderer->lastDrawnBoxes();
        partial += boxes.size() != 1 || !(boxes[0] == engine::PixelBox{0, 0, 768, 1024});
        // Every eighth frame, and every frame of a new screen's first third of a second, is checked.
        sinceSwitch = host.sceneName() != scene ? 0 : sinceSwitch + 1;
        scene = host.sceneName();
        if (++frame % 8 != 0 && sinceSwitch > 20) return;
        const std::vector<uint8_t> inParts = renderer->readFramePixels();
        renderer->redrawWholeFrame();
        renderer->beginFrame();
        director.getRunningScene()->visit(*renderer, engine::Affine::identity());
        renderer->endFrame();
        ++compared;
        const std::string fault = firstDifference(inParts, renderer->readFramePixels());
        if (!fault.empty() && faults.size() < 5)
            faults.push_back(scene + " frame " + std::to_string(frame) + " at " + fault);
    };
    const qa::AutoplayReport report = qa::autoplay(host, bot);
    ASSERT_TRUE(report.ok) << report.failure;
    for (const std::string& fault : faults) ADD_FAILURE() << fault;
    EXPECT_GT(compared, 500);
    // Most frames changed only in places: the drawing is partial, not whole every time.
    EXPECT_GT(partial, frame * 3 / 4) << partial << " of " << frame;
}

}  // namespace
