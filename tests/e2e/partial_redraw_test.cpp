// The frame is drawn with every shortcut the compositor has: again only where it changed, from
// the settled base, tile by tile, hidden quads skipped. Over the bot's whole playthrough (every
// level's tools, scratch-offs, bursts, popups and scene switches), frames drawn that way are
// compared with reference frames that two other compositors over the same backend draw from the
// same scene, without touching the game's: one draws every frame afresh (nothing settled, no
// damage: the same pixels exactly), one with compositing off (every quad whole, nothing skipped).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/render/Renderer.h"
#include "platform/qa/Autoplay.h"
#include "platform/qa/TestHost.h"

namespace {

constexpr int kWidth = engine::Renderer::kFrameWidth;

std::string where(size_t pixel) {
    return "(" + std::to_string(pixel % kWidth) + ", " + std::to_string(pixel / kWidth) + ")";
}

std::string rgba(const std::vector<uint8_t>& p, size_t pixel) {
    const size_t at = pixel * 4;
    return std::to_string(p[at]) + "," + std::to_string(p[at + 1]) + "," + std::to_string(p[at + 2]) + "," +
           std::to_string(p[at + 3]);
}

// The first pixel where two frames differ, or "" when none does.
std::string firstDifference(const std::vector<uint8_t>& game, const std::vector<uint8_t>& reference) {
    if (game.size() != reference.size()) return "sizes differ";
    if (std::memcmp(game.data(), reference.data(), game.size()) == 0) return "";
    size_t i = 0;
    while (game[i] == reference[i]) ++i;
    return where(i / 4) + ": " + rgba(game, i / 4) + " in the game, " + rgba(reference, i / 4) + " drawn afresh";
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

TEST(PartialRedraw, EveryComparedFrameOfThePlaythroughEqualsItsReferenceFrames) {
    qa::TestHost host;
    host.boot();
    engine::Director& director = engine::Director::getInstance();
    engine::Renderer* renderer = director.getRenderer();
    ASSERT_NE(renderer, nullptr);
    std::unique_ptr<engine::Renderer> afresh = engine::Renderer::createBeside(*renderer);
    std::unique_ptr<engine::Renderer> plain = engine::Renderer::createBeside(*renderer);
    ASSERT_NE(afresh, nullptr);
    ASSERT_NE(plain, nullptr);
    plain->setCompositing(false);
    auto reference = [&](engine::Renderer& r) {
        r.forgetPastFrames();
        r.beginFrame();
        director.getRunningScene()->visit(r, engine::Affine::identity());
        r.endFrame();
        return r.readFramePixels();
    };

    // Compared frames by how the game drew them (a frame can be of several kinds).
    struct Kinds {
        int fromBase = 0, withBand = 0, withTiles = 0, withHidden = 0, inParts = 0, whole = 0, unchanged = 0;
    } kinds;
    int frame = 0, compared = 0, partial = 0, sinceSwitch = 0, worstPlain = 0;
    size_t mostPlainBytes = 0;
    std::string scene;
    std::vector<std::string> faults;
    qa::AutoplayOptions bot;
    bot.frame = [&] {
        host.frames(1);
        const engine::FrameStats stats = renderer->lastFrameStats();
        partial += !stats.whole;
        // Every eighth frame, and every frame of a new screen's first third of a second, is checked.
        sinceSwitch = host.sceneName() != scene ? 0 : sinceSwitch + 1;
        scene = host.sceneName();
        if (++frame % 8 != 0 && sinceSwitch > 20) return;
        ++compared;
        kinds.fromBase += stats.baseQuads > 0 && stats.boxes > 0;
        kinds.withBand += stats.baseBandDrawn;
        kinds.withTiles += stats.tiledQuads > 0;
        kinds.withHidden += stats.hiddenQuads + stats.cutQuads > 0;
        kinds.inParts += stats.boxes > 0 && !stats.whole;
        kinds.whole += stats.whole;
        kinds.unchanged += stats.boxes == 0;
        const std::vector<uint8_t> game = renderer->readFramePixels();
        const std::string fault = firstDifference(game, reference(*afresh));
        if (!fault.empty() && faults.size() < 5)
            faults.push_back(scene + " frame " + std::to_string(frame) + " at " + fault);
        const Spread spread = spreadBetween(game, reference(*plain));
        worstPlain = std::max(worstPlain, spread.largest);
        mostPlainBytes = std::max(mostPlainBytes, spread.bytes);
        if (spread.largest > kPlainTolerance && faults.size() < 5)
            faults.push_back(scene + " frame " + std::to_string(frame) + ", with compositing off, at " +
                             where(spread.at) + ": " + std::to_string(spread.largest) + " levels apart in one channel");
    };
    const qa::AutoplayReport report = qa::autoplay(host, bot);
    ASSERT_TRUE(report.ok) << report.failure;
    for (const std::string& fault : faults) ADD_FAILURE() << fault;
    std::printf(
        "compared %d of %d frames: %d from the settled base (%d drawing a band of it), %d with tiles, "
        "%d with hidden quads, %d in parts, %d whole, %d unchanged\n",
        compared, frame, kinds.fromBase, kinds.withBand, kinds.withTiles, kinds.withHidden, kinds.inParts, kinds.whole,
        kinds.unchanged);
    std::printf("compositing off: at most %d level(s) apart, in at most %zu bytes of a frame\n", worstPlain,
                mostPlainBytes);
    EXPECT_GT(compared, 500);
    // Each shortcut was seen at work in frames that were compared.
    EXPECT_GT(kinds.fromBase, compared / 4);
    EXPECT_GT(kinds.withTiles, compared / 4);
    EXPECT_GT(kinds.withHidden, compared / 4);
    EXPECT_GT(kinds.inParts, compared / 4);
    // Most frames changed only in places: the drawing is partial, not whole every time.
    EXPECT_GT(partial, frame * 3 / 4) << partial << " of " << frame;
}

}  // namespace
