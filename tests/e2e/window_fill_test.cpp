// Every screen squeezes its layer vertically about the centre (0.85, or 0.8 in the morning
// routine and the photo screen), so a 1024-high background would leave a black band at the
// top and bottom of the window. The backgrounds are drawn taller to fill it; this reads the
// frames of the real screens, with the built art, and looks for black rows in those bands.
// The levels join the table by themselves as their screens are registered on the map.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/render/Renderer.h"
#include "platform/qa/TestHost.h"
#include "screens/Redirect.h"

namespace {

constexpr int kWidth = engine::Renderer::kFrameWidth;
constexpr int kHeight = engine::Renderer::kFrameHeight;
// Rows a 1024-high picture at the centre leaves uncovered under the stronger 0.8 squeeze
// (102.4 each side); under 0.85 the band is 76.8 rows, inside this one.
constexpr int kBand = 103;

struct FillCase {
    std::string label;  // the test's name
    std::string scene;  // class name, as the QA script's `scene` takes it
    double seconds;     // how long the screen runs before the frame is read
    bool backKey;       // then press the back key and wait half a second (the title's exit popup)
};

void PrintTo(const FillCase& c, std::ostream* os) {
    *os << c.label;
}

std::vector<FillCase> fillCases() {
    std::vector<FillCase> cases = {
        {"Splash", "SplashScene", 0.5, false},        {"Title", "Main_screen", 2.0, false},
        {"TitleExitPopup", "Main_screen", 1.0, true}, {"MapLoadingCard", "Level_screen", 1.0, false},
        {"Map", "Level_screen", 4.5, false},
    };
    for (int level = 0; level < screens::LEVEL_COUNT; ++level)
        if (screens::levelFactory(level))
            cases.push_back({screens::levelClassName(level), screens::levelClassName(level), 3.0, false});
    return cases;
}

bool isBlack(const uint8_t* p) {
    return p[0] == 0 && p[1] == 0 && p[2] == 0;
}

class WindowFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(WindowFill, NoRowOfTheTopAndBottomBandsIsBlack) {
    const FillCase& c = GetParam();
    qa::TestHost host({.resourceDir = ORVANDEL_TEST_RESOURCES});
    host.boot();
    // Past the splash's first frames, as a player gets there: replacing the splash at once and
    // then running the map crashes the sanitizer build's leak checker at exit under ctest.
    host.advance(0.5);
    ASSERT_TRUE(host.showScene(c.scene)) << c.scene;
    host.advance(c.seconds);
    if (c.backKey) {
        host.back();
        host.advance(0.5);
    }
    ASSERT_EQ(host.sceneName(), c.scene) << "the screen moved on before its frame was read";
    ASSERT_NE(engine::Director::getInstance().getRenderer(), nullptr);
    const std::vector<uint8_t> frame = engine::Director::getInstance().getRenderer()->readFramePixels();
    ASSERT_EQ(frame.size(), size_t(kWidth) * kHeight * 4);

    std::vector<int> blackRows;
    int blackPixels = 0;
    for (int row = 0; row < kHeight; ++row) {
        if (row >= kBand && row < kHeight - kBand) continue;
        int black = 0;
        for (int x = 0; x < kWidth; ++x) black += isBlack(&frame[(size_t(row) * kWidth + size_t(x)) * 4]);
        if (black == kWidth) blackRows.push_back(row);
        blackPixels += black;
    }
    std::string rows;
    for (int r : blackRows) rows += " " + std::to_string(r);
    EXPECT_TRUE(blackRows.empty()) << c.scene << ": " << blackRows.size() << " black rows (0 is the top):" << rows;
    // The clear colour showing through anywhere in the bands is a hole in the picture.
    EXPECT_EQ(blackPixels, 0) << c.scene << ": black pixels in the bands";
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowFill, ::testing::ValuesIn(fillCases()),
                         [](const ::testing::TestParamInfo<FillCase>& info) { return info.param.label; });

}  // namespace
