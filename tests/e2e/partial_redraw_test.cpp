// The frame is drawn again only where it changed. Over the bot's whole playthrough (every
// level's tools, scratch-offs, bursts, popups and scene switches), frames drawn that way are
// compared with the same frame drawn whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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

// Pictures drawn tile by tile have their texture coordinates interpolated over smaller
// triangles, which may round a filtered channel the other way by a level, and two stacked
// layers may both do so. A tile missing, or a quad skipped that should have shown, is far more.
constexpr int kPlainTolerance = 2;
struct Spread {
    int largest = 0;
    size_t bytes = 0;  // how many differ at all
    size_t at = 0;     // the pixel of the largest
};
Spread spreadBetween(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    Spread s;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const int d = std::abs(int(a[i]) - int(b[i]));
        if (d > s.largest) s.at = i / 4;
        s.largest = std::max(s.largest, d);
        s.bytes += d != 0;
    }
    return s;
}

TEST(PartialRedraw, EveryComparedFrameOfThePlaythroughEqualsTheWholeFrame) {
    qa::TestHost host;
    host.boot();
    engine::Director& director = engine::Director::getInstance();
    engine::Renderer* renderer = director.getRenderer();
    ASSERT_NE(renderer, nullptr);

    int frame = 0, compared = 0, partial = 0, sinceSwitch = 0, worstPlain = 0;
    size_t mostPlainBytes = 0;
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
        auto drawWhole = [&](bool plain) {
            renderer->setCompositing(!plain);
            renderer->redrawWholeFrame();
            renderer->beginFrame();
            director.getRunningScene()->visit(*renderer, engine::Affine::identity());
            renderer->endFrame();
            renderer->setCompositing(true);
            return renderer->readFramePixels();
        };
        ++compared;
        const std::string fault = firstDifference(inParts, drawWhole(false));
        if (!fault.empty() && faults.size() < 5)
            faults.push_back(scene + " frame " + std::to_string(frame) + " at " + fault);
        const std::vector<uint8_t> plain = drawWhole(true);
        const Spread spread = spreadBetween(inParts, plain);
        worstPlain = std::max(worstPlain, spread.largest);
        mostPlainBytes = std::max(mostPlainBytes, spread.bytes);
        if (spread.largest > kPlainTolerance && faults.size() < 5)
            faults.push_back(scene + " frame " + std::to_string(frame) + ", drawn plainly, at " +
                             "(" + std::to_string(spread.at % engine::Renderer::kFrameWidth) + ", " +
                             std::to_string(spread.at / engine::Renderer::kFrameWidth) + "): " +
                             std::to_string(spread.largest) + " levels apart in one channel");
        drawWhole(false);  // the next frame is compared with this one's quads as the game draws them
    };
    const qa::AutoplayReport report = qa::autoplay(host, bot);
    ASSERT_TRUE(report.ok) << report.failure;
    for (const std::string& fault : faults) ADD_FAILURE() << fault;
    EXPECT_GT(compared, 500);
    std::printf("drawn plainly: at most %d level(s) apart, in at most %zu bytes of a frame\n", worstPlain,
                mostPlainBytes);
    // Most frames changed only in places: the drawing is partial, not whole every time.
    EXPECT_GT(partial, frame * 3 / 4) << partial << " of " << frame;
}

}  // namespace
