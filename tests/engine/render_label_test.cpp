// Labels: wrapping inside the box, alignment of the drawn text, missing fonts.
#include <SDL2/SDL_ttf.h>

#include "engine/Label.h"
#include "render_fixture.h"

using namespace engine;
using namespace render_test;

namespace {

const char* kFont = "/usr/share/fonts/opentype/comic-neue/ComicNeue-Regular.otf";
const std::string kText = "the quick brown fox jumps over the lazy dog again and again";

// Columns and design rows of the lit (non-black) frame pixels.
struct Lit {
    int minX = 768, maxX = -1, minY = 1024, maxY = -1;
};
Lit litPixels(const std::vector<uint8_t>& px) {
    Lit l;
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 768; ++x) {
            const Color4B c = designPixel(px, x, y);
            if (c.r + c.g + c.b < 60) continue;
            l.minX = std::min(l.minX, x), l.maxX = std::max(l.maxX, x);
            l.minY = std::min(l.minY, y), l.maxY = std::max(l.maxY, y);
        }
    return l;
}

}  // namespace

TEST_F(RenderTest, LabelWrapsAtWordsInsideItsBox) {
    auto label = Label::createWithTTF(kText, kFont, 32);
    label->setDimensions(260, 300);
    const auto& lines = label->getLines();
    ASSERT_GT(lines.size(), 2u);

    // Every line fits the box by the font's own measure, and no word is split or lost.
    TTF_Font* font = TTF_OpenFont(kFont, 32);
    ASSERT_NE(font, nullptr);
    std::string joined;
    for (const auto& line : lines) {
        int w = 0, h = 0;
        TTF_SizeUTF8(font, line.c_str(), &w, &h);
        EXPECT_LE(w, 260) << "\"" << line << "\"";
        // A line could not have taken the next word.
        joined += (joined.empty() ? "" : " ") + line;
    }
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string next = lines[i + 1].substr(0, lines[i + 1].find(' '));
        int w = 0, h = 0;
        TTF_SizeUTF8(font, (lines[i] + " " + next).c_str(), &w, &h);
        EXPECT_GT(w, 260) << "line " << i << " could have held \"" << next << "\"";
    }
    TTF_CloseFont(font);
    EXPECT_EQ(joined, kText);
    EXPECT_EQ(label->getContentSize(), Size(260, 300));

    // Drawn, the glyphs stay inside the box and reach down over several lines.
    label->setPosition(384, 512);  // box x 254..514, y 362..662
    const Lit lit = litPixels(drawFrame(*label));
    ASSERT_GE(lit.maxX, 0) << "nothing drawn";
    EXPECT_GE(lit.minX, 254);
    EXPECT_LE(lit.maxX, 514);
    EXPECT_LE(lit.maxY, 662);
    EXPECT_GT(lit.maxY - lit.minY, 2 * 32) << "the text did not wrap onto several lines";
}

TEST_F(RenderTest, LabelAlignsTextInsideItsBox) {
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
    } cases[] = {{TextHAlignment::Left, TextVAlignment::Top},
                 {TextHAlignment::Center, TextVAlignment::Center},
                 {TextHAlignment::Right, TextVAlignment::Bottom}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.h));
        auto label = Label::createWithTTF("Hi", kFont, 40);
        label->setDimensions(400, 400);
        label->setAlignment(c.h, c.v);
        label->setPosition(384, 512);  // box x 184..584, y 312..712
        const Lit lit = litPixels(drawFrame(*label));
        ASSERT_GE(lit.maxX, 0);
        const float midX = (lit.minX + lit.maxX) / 2.0f, midY = (lit.minY + lit.maxY) / 2.0f;
        switch (c.h) {
            case TextHAlignment::Left:
                EXPECT_LT(lit.minX, 184 + 10);
                break;
            case TextHAlignment::Center:
                EXPECT_NEAR(midX, 384, 8);
                break;
            case TextHAlignment::Right:
                EXPECT_GT(lit.maxX, 584 - 10);
                break;
        }
        switch (c.v) {
            case TextVAlignment::Top:
                EXPECT_GT(lit.maxY, 712 - 20);
                break;
            case TextVAlignment::Center:
                EXPECT_NEAR(midY, 512, 12);
                break;
            case TextVAlignment::Bottom:
                EXPECT_LT(lit.minY, 312 + 20);
                break;
        }
    }
}

TEST_F(RenderTest, LabelWithoutBoxTakesTheTextSizeAndTextColour) {
    auto label = Label::createWithTTF("Hello", kFont, 40);
    const Size size = label->getContentSize();
    EXPECT_GT(size.width, 40);
    EXPECT_GT(size.height, 20);
    EXPECT_EQ(label->getLines().size(), 1u);
    label->setTextColor(Color4B{255, 0, 0, 255});
    label->setPosition(384, 512);
    const auto px = drawFrame(*label);
    int red = 0, other = 0;
    for (size_t i = 0; i < px.size(); i += 4) {
        if (px[i] > 200 && px[i + 1] == 0 && px[i + 2] == 0)
            ++red;
        else if (px[i + 1] > 0 || px[i + 2] > 0)
            ++other;
    }
    EXPECT_GT(red, 50);
    EXPECT_EQ(other, 0);
}

TEST_F(RenderTest, MissingFontGivesEmptyLabelAndOneLogLine) {
    auto label = Label::createWithTTF("Hello", "no-such-font.ttf", 30);
    label->setString("Something else");
    label->setPosition(384, 512);
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
    const Lit lit = litPixels(drawFrame(*label));
    EXPECT_EQ(lit.maxX, -1) << "a label without a font drew something";
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_NE(logs_[0].find("no-such-font.ttf"), std::string::npos) << logs_[0];
}
