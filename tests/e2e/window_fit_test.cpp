// The real screens in windows of four shapes, as a parent would see them: the window shows the
// frame whole at one scale, no part stretched, the margins continuing the background's edge and
// never black, and a touch at a button's place in the window presses that button.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/render/Backdrop.h"
#include "engine/render/Renderer.h"
#include "kit/Screen.h"
#include "platform/qa/Seen.h"
#include "platform/qa/TestHost.h"

namespace {

constexpr int kFrameWidth = engine::Renderer::kFrameWidth, kFrameHeight = engine::Renderer::kFrameHeight;
using Mean = std::array<double, 3>;

struct Window {
    int width, height;
};
const Window kWindows[] = {{1920, 1080}, {1280, 1024}, {576, 768}, {480, 900}};

void PrintTo(const Window& w, std::ostream* os) {
    *os << w.width << " x " << w.height;
}

// What the window and the frame show at one moment.
struct Shown {
    std::vector<uint8_t> frame, window;
    std::vector<uint8_t> background;  // the frame drawn with the screen's background picture alone
    engine::FrameFit fit;
    int width = 0, height = 0;

    // The mean colour of pixels [x0, x1) × [y0, y1) of the window (rows top down).
    Mean windowMean(float x0, float y0, float x1, float y1) const { return mean(window, width, x0, y0, x1, y1); }
    Mean frameMean(float x0, float y0, float x1, float y1) const { return mean(frame, kFrameWidth, x0, y0, x1, y1); }
    Mean backgroundMean(float x0, float y0, float x1, float y1) const {
        return mean(background, kFrameWidth, x0, y0, x1, y1);
    }
    // The window pixel where frame pixel (x, y) (rows top down) is shown.
    engine::Vec2 inWindow(float x, float y) const {
        return {fit.x + x * fit.width / kFrameWidth, fit.y + y * fit.height / kFrameHeight};
    }

    static Mean mean(const std::vector<uint8_t>& px, int w, float x0, float y0, float x1, float y1) {
        Mean sum{};
        int n = 0;
        for (int y = int(y0); y < int(y1); ++y)
            for (int x = int(x0); x < int(x1); ++x) {
                const size_t i = (size_t(y) * size_t(w) + size_t(x)) * 4;
                for (int c = 0; c < 3; ++c) sum[size_t(c)] += px[i + size_t(c)];
                ++n;
            }
        for (double& s : sum) s /= std::max(n, 1);
        return sum;
    }
};

double farthest(const Mean& a, const Mean& b) {
    double d = 0;
    for (size_t c = 0; c < 3; ++c) d = std::max(d, std::abs(a[c] - b[c]));
    return d;
}

// `backgroundNode`: the screen's full-frame background picture, or empty.
Shown look(qa::TestHost& host, const std::string& backgroundNode = "") {
    Shown s;
    if (engine::Node* keep = backgroundNode.empty() ? nullptr : host.node(backgroundNode)) {
        std::vector<engine::Node*> others;
        for (engine::Node* child : keep->getParent()->getChildren())
            if (child != keep) others.push_back(child);
        s.background = host.frameWithout(others);
    }
    s.frame = engine::Director::getInstance().getRenderer()->readFramePixels();
    s.window = host.windowPixels();
    const engine::Size size = host.windowSize();
    s.width = int(size.width);
    s.height = int(size.height);
    s.fit = engine::fitFrame(engine::Size(kFrameWidth, kFrameHeight), size);
    return s;
}

// Every 32-point square of the frame shows in the window where the fit puts it, at one scale:
// its mean colour there is its mean colour in the frame. A stretched or shifted picture puts
// other squares there.
void expectFrameShownWhole(const Shown& s) {
    constexpr int kBlock = 32;
    int wrong = 0;
    double worst = 0;
    for (int by = 0; by < kFrameHeight; by += kBlock)
        for (int bx = 0; bx < kFrameWidth; bx += kBlock) {
            // A pixel in from each side: the edge pixels of a scaled block blend with its neighbours.
            const engine::Vec2 a = s.inWindow(float(bx), float(by)),
                               b = s.inWindow(float(bx + kBlock), float(by + kBlock));
            const double d = farthest(s.frameMean(float(bx), float(by), float(bx + kBlock), float(by + kBlock)),
                                      s.windowMean(a.x + 1, a.y + 1, b.x - 1, b.y - 1));
            worst = std::max(worst, d);
            wrong += d > 24;
        }
    EXPECT_EQ(wrong, 0) << "squares of the frame not shown where the fit puts them (worst off by " << worst << ")";
}

// The margins: no dark pixel, and each 32-point stretch of their inner edge in the shaded colour
// of the background picture's edge beside it (the wall, the floor, the grass, not the sprites
// on them).
void expectMarginsContinueTheEdge(const Shown& s) {
    int dark = 0;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            const bool inFrame =
                x >= s.fit.x && x < s.fit.x + s.fit.width && y >= s.fit.y && y < s.fit.y + s.fit.height;
            const size_t i = (size_t(y) * size_t(s.width) + size_t(x)) * 4;
            dark += !inFrame && s.window[i] + s.window[i + 1] + s.window[i + 2] < 90;
        }
    EXPECT_EQ(dark, 0) << "dark pixels in the margins";

    const double shade = engine::Backdrop::kShade / 255.0;
    const auto shaded = [shade](Mean m) {
        for (double& c : m) c *= shade;
        return m;
    };
    constexpr float kStretch = 32;
    int checked = 0, unlike = 0;
    double worst = 0;
    const auto compare = [&](Mean margin, Mean edge) {
        const double d = farthest(margin, shaded(edge));
        worst = std::max(worst, d);
        unlike += d > 24;
        ++checked;
    };
    const engine::FrameFit& f = s.fit;
    if (f.x >= 1) {
        for (float y = 0; y < kFrameHeight; y += kStretch) {
            const float top = s.inWindow(0, y).y + 1, bottom = s.inWindow(0, y + kStretch).y - 1;
            compare(s.windowMean(f.x - 1, top, f.x, bottom), s.backgroundMean(0, y, kStretch, y + kStretch));
            compare(s.windowMean(f.x + f.width, top, f.x + f.width + 1, bottom),
                    s.backgroundMean(kFrameWidth - kStretch, y, kFrameWidth, y + kStretch));
        }
    }
    if (f.y >= 1) {
        for (float x = 0; x < kFrameWidth; x += kStretch) {
            const float left = s.inWindow(x, 0).x + 1, right = s.inWindow(x + kStretch, 0).x - 1;
            compare(s.windowMean(left, f.y - 1, right, f.y), s.backgroundMean(x, 0, x + kStretch, kStretch));
            compare(s.windowMean(left, f.y + f.height, right, f.y + f.height + 1),
                    s.backgroundMean(x, kFrameHeight - kStretch, x + kStretch, kFrameHeight));
        }
    }
    EXPECT_EQ(unlike, 0) << unlike << " of " << checked
                         << " stretches of the margins unlike the frame's edge beside them (worst " << worst << ")";
}

// How far a button's colour reaches along its row and its column through `centre` (frame
// pixels, rows top down), first pixel to last within `reach` of it, in the frame and in the
// window (there within `reach` at the fit's scale): its drawn width and height.
struct Runs {
    int frameAcross, frameDown, windowAcross, windowDown;
};
Runs runsOf(const Shown& s, engine::Vec2 centre, float reach, bool (*inButton)(const uint8_t*)) {
    const auto count = [&](const std::vector<uint8_t>& px, int w, int h, engine::Vec2 at, float r, bool across) {
        int first = 1 << 30, last = -1;
        for (int i = int(-r); i <= int(r); ++i) {
            const int x = int(at.x) + (across ? i : 0), y = int(at.y) + (across ? 0 : i);
            if (x >= 0 && y >= 0 && x < w && y < h && inButton(&px[(size_t(y) * size_t(w) + size_t(x)) * 4])) {
                first = std::min(first, i);
                last = i;
            }
        }
        return last >= first ? last - first + 1 : 0;
    };
    const engine::Vec2 w = s.inWindow(centre.x, centre.y);
    const float windowReach = reach * s.fit.width / kFrameWidth;
    return {count(s.frame, kFrameWidth, kFrameHeight, centre, reach, true),
            count(s.frame, kFrameWidth, kFrameHeight, centre, reach, false),
            count(s.window, s.width, s.height, w, windowReach, true),
            count(s.window, s.width, s.height, w, windowReach, false)};
}

bool soundBlue(const uint8_t* p) {
    return p[2] > 170 && p[0] < 110 && p[1] < 190;
}

class WindowFit : public ::testing::TestWithParam<Window> {
protected:
    void SetUp() override {
        host = std::make_unique<qa::TestHost>(
            qa::HostOptions{.resourceDir = ORVANDEL_TEST_RESOURCES,
                            .windowSize = engine::Size(float(GetParam().width), float(GetParam().height))});
        host->boot();
        host->advance(3.0);  // the splash, then the title with its buttons in place
        ASSERT_EQ(host->sceneName(), "Main_screen");
    }
    // A touch at a window pixel, as the window's mouse gives it, then a second and a half.
    void touchWindow(engine::Vec2 at) {
        engine::Director::getInstance().queueTouchBegan(at);
        host->frames(1);
        engine::Director::getInstance().queueTouchEnded(at);
        host->frames(1);
        host->advance(1.5);
    }
    std::unique_ptr<qa::TestHost> host;
};

}  // namespace

TEST_P(WindowFit, TheTitleTheMapAndALevelAreShownWholeWithTheBackgroundGoingOn) {
    struct Screen {
        const char* scene;
        double seconds;
        const char* background;  // its full-frame background picture
    };
    for (const Screen& screen :
         {Screen{"Main_screen", 0, "backdropSprite"}, Screen{"Level_screen", 4.5, "mapBackground"},
          Screen{"BeardCleanView", 3, "bg2Sprite"}}) {
        SCOPED_TRACE(screen.scene);
        if (screen.seconds > 0) {
            ASSERT_TRUE(host->showScene(screen.scene));
            host->advance(screen.seconds);
        }
        ASSERT_EQ(host->sceneName(), screen.scene);
        const Shown shown = look(*host, screen.background);
        ASSERT_EQ(shown.window.size(), size_t(shown.width) * size_t(shown.height) * 4);
        ASSERT_EQ(shown.background.size(), shown.frame.size());
        expectFrameShownWhole(shown);
        if (shown.fit.width < shown.width || shown.fit.height < shown.height) expectMarginsContinueTheEdge(shown);
    }
}

// The round sound button keeps its drawn proportions: its width and its height in the window are
// its width and height in the frame, both at the fit's one scale. (In the frame itself it is as
// tall as the screens' squeeze leaves it: 0.85 of its width.)
TEST_P(WindowFit, ARoundButtonIsScaledAlikeAcrossAndDown) {
    const auto button = qa::seeNode("soundButton");
    ASSERT_TRUE(button);
    const engine::Vec2 centre(button->centre().x, float(kFrameHeight) - button->centre().y);
    const Shown shown = look(*host);
    const Runs r = runsOf(shown, centre, 90, soundBlue);
    const float scale = shown.fit.width / kFrameWidth;
    ASSERT_GT(r.frameAcross, 40) << "the sound button is not where its node says";
    EXPECT_NEAR(r.windowAcross, r.frameAcross * scale, 3);
    EXPECT_NEAR(r.windowDown, r.frameDown * scale, 3);
    EXPECT_NEAR(double(r.windowDown) / r.windowAcross, double(r.frameDown) / r.frameAcross, 0.03)
        << "drawn " << r.windowAcross << " wide and " << r.windowDown << " tall in the window, " << r.frameAcross
        << " by " << r.frameDown << " in the frame";
}

// A press where the window shows a point of the picture is a press at that point; a click on
// the play button starts the game, one in the margin beside or below the picture does nothing.
TEST_P(WindowFit, ATouchWhereTheWindowShowsAButtonPressesIt) {
    const Shown shown = look(*host);
    if (shown.fit.x >= 1 || shown.fit.y >= 1) {
        const engine::Vec2 margin = shown.fit.x >= 1 ? engine::Vec2(shown.fit.x / 2, float(shown.height) / 2)
                                                     : engine::Vec2(float(shown.width) / 2, shown.fit.y / 2);
        touchWindow(margin);
        EXPECT_EQ(host->sceneName(), "Main_screen") << "a touch in the margin did something";
    }
    // Where the window shows a picture point, a press gives the screen that very point.
    auto* screen = host->screenAs<kit::Screen>();
    ASSERT_NE(screen, nullptr);
    for (const engine::Vec2 design : {engine::Vec2(20, 500), engine::Vec2(384, 1000), engine::Vec2(748, 30)}) {
        const engine::Vec2 at = shown.inWindow(design.x, float(kFrameHeight) - design.y);
        engine::Director::getInstance().queueTouchBegan(at);
        host->frames(1);
        const engine::Vec2 expected = screen->convertToNodeSpace(design);
        EXPECT_NEAR(screen->touchPoint.x, expected.x, 1.5f)
            << "pressed at picture point " << design.x << "," << design.y;
        EXPECT_NEAR(screen->touchPoint.y, expected.y, 1.5f)
            << "pressed at picture point " << design.x << "," << design.y;
        engine::Director::getInstance().queueTouchCancelled(at);
        host->frames(1);
    }
    ASSERT_EQ(host->sceneName(), "Main_screen");

    const auto play = qa::seeNode("playButton");
    ASSERT_TRUE(play);
    const engine::Vec2 centre(play->centre().x, float(kFrameHeight) - play->centre().y);
    touchWindow(shown.inWindow(centre.x, centre.y));
    EXPECT_EQ(host->sceneName(), "Level_screen");
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowFit, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<Window>& info) {
                             return "W" + std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });
