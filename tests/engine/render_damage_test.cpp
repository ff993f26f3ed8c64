// Which parts of the frame are drawn again: every pixel whose quads changed (moved, added,
// removed, reordered, or showing a texture that was drawn into) is inside a box, and a frame
// that changed in one small place draws no more than the 32-pixel cells around it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/render/FrameDamage.h"
#include "engine/render/Occlusion.h"

using engine::DrawnQuad;
using engine::PixelBox;
using engine::ShownQuad;
using engine::TextureArea;

namespace {

constexpr int W = 768, H = 1024;

// A quad of texture `serial` over pixels [x, x + w) × [y, y + h), texture coordinates u0..u1
// across and v0..v1 down.
DrawnQuad quad(uint64_t serial, float x, float y, float w, float h, float u0 = 0, float u1 = 1, float v0 = 0,
               float v1 = 1) {
    DrawnQuad q;
    q.textureSerial = serial;
    q.v[0] = {x, y + h, 255, 255, 255, 255, u0, v1};
    q.v[1] = {x + w, y + h, 255, 255, 255, 255, u1, v1};
    q.v[2] = {x, y, 255, 255, 255, 255, u0, v0};
    q.v[3] = {x + w, y, 255, 255, 255, 255, u1, v0};
    q.computeBounds();
    return q;
}

bool covered(const std::vector<PixelBox>& boxes, const PixelBox& area) {
    // Every pixel of `area` lies in some box.
    for (int y = area.y0; y < area.y1; ++y)
        for (int x = area.x0; x < area.x1; ++x) {
            bool in = false;
            for (const PixelBox& b : boxes) in |= x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1;
            if (!in) return false;
        }
    return true;
}

int64_t area(const std::vector<PixelBox>& boxes) {
    int64_t total = 0;
    for (const PixelBox& b : boxes) total += b.area();
    return total;
}

struct Case {
    std::string name;
    std::vector<DrawnQuad> before, now;
    std::unordered_map<uint64_t, TextureArea> changed;
    std::vector<PixelBox> mustCover;  // pixels that have to be drawn again
    int64_t atMost;                   // pixels drawn again, at most
};

TEST(FrameDamage, CoversWhatChangedAndLittleElse) {
    const DrawnQuad background = quad(1, 0, 0, W, H), overlay = quad(2, 0, 0, W, H);
    const DrawnQuad tool = quad(3, 100, 100, 50, 50), toolMoved = quad(3, 130, 110, 50, 50);
    const DrawnQuad a = quad(4, 300, 300, 100, 100), b = quad(5, 350, 350, 100, 100);
    DrawnQuad faded = tool;
    for (auto& v : faded.v) v.a = 128;
    const std::vector<Case> cases = {
        {"nothing changed", {background, tool, overlay}, {background, tool, overlay}, {}, {}, 0},
        {"a tool moved",
         {background, tool, overlay},
         {background, toolMoved, overlay},
         {},
         {{100, 100, 150, 150}, {130, 110, 180, 160}},
         96 * 96},
        {"a tool faded", {background, tool}, {background, faded}, {}, {{100, 100, 150, 150}}, 64 * 64},
        {"a burst appeared", {background}, {background, tool, toolMoved}, {}, {{100, 100, 180, 160}}, 96 * 96},
        {"a popup went", {background, a, overlay}, {background, overlay}, {}, {{300, 300, 400, 400}}, 128 * 128},
        {"two overlapping quads swapped",
         {background, a, b},
         {background, b, a},
         {},
         {{350, 350, 400, 400}},
         192 * 192},
        // The snapshot fills the frame at scale 1; 10 × 10 texels changed near its top left.
        {"a render texture drawn into",
         {background, overlay},
         {background, overlay},
         {{2, {20.0f / W, 30.0f / H, 30.0f / W, 40.0f / H}}},
         {{20, 30, 30, 40}},
         64 * 64},
        // The same texels through a quad drawn at twice the size and flipped across.
        {"a render texture shown scaled and flipped",
         {background, quad(2, 0, 0, 2 * W, 2 * H, 1, 0, 0, 1)},
         {background, quad(2, 0, 0, 2 * W, 2 * H, 1, 0, 0, 1)},
         {{2, {1 - 30.0f / W, 30.0f / H, 1 - 20.0f / W, 40.0f / H}}},
         {{40, 60, 60, 80}},
         64 * 64},
        {"the whole frame changed", {background}, {quad(6, 0, 0, W, H)}, {}, {{0, 0, W, H}}, int64_t(W) * H},
    };
    for (const Case& c : cases) {
        const std::vector<PixelBox> boxes = engine::frameDamage(c.before, c.now, c.changed, W, H);
        for (const PixelBox& must : c.mustCover) EXPECT_TRUE(covered(boxes, must)) << c.name;
        EXPECT_LE(area(boxes), c.atMost) << c.name;
        EXPECT_LE(boxes.size(), 8u) << c.name;
    }
}

TEST(FrameDamage, ChangesAllOverTheFrameStayFewBoxes) {
    std::vector<DrawnQuad> before = {quad(1, 0, 0, W, H)}, now = before;
    std::vector<PixelBox> moved;
    for (int i = 0; i < 12; ++i) {
        const float x = float((i * 211) % 700), y = float((i * 157) % 980);
        before.push_back(quad(10 + uint64_t(i), x, y, 20, 20));
        now.push_back(quad(10 + uint64_t(i), x + 5, y, 20, 20));
        moved.push_back({int(x), int(y), int(x) + 25, int(y) + 20});
    }
    const std::vector<PixelBox> boxes = engine::frameDamage(before, now, {}, W, H);
    EXPECT_LE(boxes.size(), 8u);
    for (const PixelBox& m : moved) EXPECT_TRUE(covered(boxes, m)) << m.x0 << "," << m.y0;
}

}  // namespace

// Which quads show in a part of the frame drawn again: those not wholly under solid quads drawn
// later. Solid pieces of one picture meet at fractions of a pixel and hide together.
TEST(FrameDamage, QuadsWhollyUnderSolidOnesAreNotShown) {
    auto solid = [](uint64_t serial, float x, float y, float w, float h) {
        DrawnQuad q = quad(serial, x, y, w, h);
        q.replaces = true;
        return q;
    };
    const DrawnQuad background = solid(1, 0, 0, W, H), dot = quad(2, 120, 120, 20, 20);
    const DrawnQuad leftHalf = solid(3, 100, 100, 50.4f, 80), rightHalf = solid(3, 150.4f, 100, 60, 80);
    const DrawnQuad translucent = quad(4, 100, 100, 110, 80);
    const PixelBox box{110, 110, 200, 170};
    struct ShownCase {
        std::string name;
        std::vector<DrawnQuad> quads;
        std::vector<size_t> shown;
        bool covered;
    };
    const ShownCase cases[] = {
        {"nothing over the dot", {background, dot}, {0, 1}, true},
        {"two solid halves meeting mid-pixel over it", {background, dot, leftHalf, rightHalf}, {2, 3}, true},
        {"one half only: the dot under it goes, the background shows beside it",
         {background, dot, leftHalf},
         {0, 2},
         true},
        {"a translucent quad over it hides nothing", {background, dot, translucent}, {0, 1, 2}, true},
        {"no solid quad under the box: the black shows", {dot, translucent}, {0, 1}, false},
        {"a turned solid quad hides nothing",
         {background, dot,
          [&] {
              DrawnQuad q = solid(5, 100, 100, 120, 80);
              q.v[0].x += 3;  // no longer axis-aligned
              return q;
          }()},
         {0, 1, 2},
         true},
    };
    for (const ShownCase& c : cases) {
        SCOPED_TRACE(c.name);
        bool covered = false;
        std::vector<size_t> shown;
        for (const ShownQuad& s : engine::quadsShownIn(c.quads, box, covered)) {
            EXPECT_TRUE(s.part.empty()) << "no quad here is texel-exact: none is cut";
            shown.push_back(s.index);
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(covered, c.covered);
    }
}

// A big texel-exact quad partly under solid ones is cut around the 16-pixel cells of the frame
// they hide: its pieces cover each of its other pixels once, and none of the holes.
TEST(FrameDamage, ABackgroundIsCutAroundWhatSolidQuadsOverItHide) {
    auto solid = [](uint64_t serial, float x, float y, float w, float h) {
        DrawnQuad q = quad(serial, x, y, w, h);
        q.replaces = true;
        return q;
    };
    auto exact = [](DrawnQuad q) {
        q.texelExact = true;
        return q;
    };
    const DrawnQuad background = exact(solid(1, 0, 0, W, H));
    const DrawnQuad card = solid(2, 103, 205, 200, 300), other = solid(3, 500.5f, 600, 150, 150);
    const PixelBox frame{0, 0, W, H};
    struct CutCase {
        std::string name;
        std::vector<DrawnQuad> quads;
        PixelBox box;
        std::vector<PixelBox> holes;  // in the first quad
    };
    const CutCase cases[] = {
        {"one card: the cells inside it", {background, card}, frame, {{112, 208, 288, 496}}},
        {"two cards, one between pixels",
         {background, card, other},
         frame,
         {{112, 208, 288, 496}, {512, 608, 640, 736}}},
        {"only within the box drawn", {background, card}, {128, 256, 256, 384}, {{128, 256, 256, 384}}},
        {"a card too small to be worth the quads", {background, solid(2, 100, 100, 40, 40)}, frame, {}},
        {"a translucent card hides nothing", {background, quad(2, 103, 205, 200, 300)}, frame, {}},
        {"a filtered background is not cut", {solid(1, 0, 0, W, H), card}, frame, {}},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.name);
        bool covered = false;
        const std::vector<ShownQuad> shown = engine::quadsShownIn(c.quads, c.box, covered);
        // Every pixel of the first quad inside the box: in exactly one piece, or in a hole.
        std::vector<int> times(size_t(W) * H, 0);
        size_t pieces = 0;
        for (const ShownQuad& s : shown) {
            if (s.index != 0) {
                EXPECT_TRUE(s.part.empty()) << "only the background is cut";
                continue;
            }
            const PixelBox p = s.part.empty() ? c.box : s.part;
            ++pieces;
            for (int y = p.y0; y < p.y1; ++y)
                for (int x = p.x0; x < p.x1; ++x) ++times[size_t(y) * W + size_t(x)];
        }
        EXPECT_EQ(pieces == 1, c.holes.empty()) << pieces << " pieces";
        int wrong = 0;
        for (int y = c.box.y0; y < c.box.y1; ++y)
            for (int x = c.box.x0; x < c.box.x1; ++x) {
                bool inHole = false;
                for (const PixelBox& h : c.holes) inHole |= x >= h.x0 && x < h.x1 && y >= h.y0 && y < h.y1;
                wrong += times[size_t(y) * W + size_t(x)] != (inHole ? 0 : 1);
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_TRUE(covered);
    }
}

// A piece of a quad shows the texels the quad showed there, flipped or not.
TEST(FrameDamage, APieceOfAQuadKeepsItsTexels) {
    const DrawnQuad upright = quad(1, 100, 200, 400, 300, 0.25f, 0.75f, 0.5f, 1.0f);
    const DrawnQuad flipped = quad(1, 100, 200, 400, 300, 0.75f, 0.25f, 1.0f, 0.5f);
    for (const DrawnQuad& q : {upright, flipped}) {
        const DrawnQuad cut = engine::partOfQuad(q, {200, 260, 300, 410});
        for (int k = 0; k < 4; ++k) {
            // The texture coordinate the whole quad gives at the piece's corner.
            const float fx = (cut.v[k].x - 100) / 400, fy = (cut.v[k].y - 200) / 300;
            EXPECT_FLOAT_EQ(cut.v[k].u, q.v[2].u + fx * (q.v[3].u - q.v[2].u));
            EXPECT_FLOAT_EQ(cut.v[k].v, q.v[2].v + fy * (q.v[0].v - q.v[2].v));
        }
        EXPECT_EQ(cut.v[2].x, 200);
        EXPECT_EQ(cut.v[2].y, 260);
        EXPECT_EQ(cut.v[1].x, 300);
        EXPECT_EQ(cut.v[1].y, 410);
        EXPECT_EQ(cut.bounds, (PixelBox{199, 259, 301, 411}));
    }
}
