// Labels: wrapping inside the box, alignment of the drawn text, missing fonts.
#include <SDL2/SDL_ttf.h>

#include "engine/Label.h"
#include "render_fixture.h"

using namespace engine;
using namespace render_test;

namespace {

// Draws labels into the 768 × 1024 headless frame and judges them by the pixels that come back. A
// frame is reduced to the bounding box of its lit pixels in design coordinates, which the tests
// compare with the box given to the label. Wrapping is also checked against SDL_ttf's own measure
// of each line, and the sharing of rendered texts by comparing texture pointers. The font must
// exist at this path, since the tests that expect text depend on it.
const char* kFont = "/usr/share/fonts/opentype/comic-neue/ComicNeue-Regular.otf";
const std::string kText = "the quick brown fox jumps over the lazy dog again and again";

// Columns and design rows of the lit (non-black) frame pixels.
struct Lit {
    // The minima start past the far edges and the maxima at -1, so the first lit pixel replaces
    // all four. A frame with nothing lit keeps maxX at -1, which the tests read as "nothing
    // drawn".
    int minX = 768, maxX = -1, minY = 1024, maxY = -1;
};
Lit litPixels(const std::vector<uint8_t>& px) {
    Lit l;
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 768; ++x) {
            const Color4B c = designPixel(px, x, y);
            // Leaves out the faintest smoothed edges: (20, 20, 19) sums to 59 and is skipped, (20,
            // 20, 20) counts.
            if (c.r + c.g + c.b < 60) continue;
            l.minX = std::min(l.minX, x), l.maxX = std::max(l.maxX, x);
            l.minY = std::min(l.minY, y), l.maxY = std::max(l.maxY, y);
        }
    return l;
}

}  // namespace

// Checks the wrap from both sides: each line must fit in 260, and each line plus the first word of
// the next must not.
TEST_F(RenderTest, LabelWrapsAtWordsInsideItsBox) {
    auto label = Label::createWithTTF(kText, kFont, 32);
    label->setDimensions(260, 300);
    const auto& lines = label->getLines();
    ASSERT_GT(lines.size(), 2u);

    // Every line fits the box by the font's own measure, and no word is split or lost.
    TTF_Font* font = TTF_OpenFont(kFont, 32);
    // SDL_ttf must be initialised by now: the test itself never calls TTF_Init, and opening a font
    // before that fails.
    ASSERT_NE(font, nullptr);
    std::string joined;
    for (const auto& line : lines) {
        int w = 0, h = 0;
        TTF_SizeUTF8(font, line.c_str(), &w, &h);
        EXPECT_LE(w, 260) << "\"" << line << "\"";
        // A line could not have taken the next word.
        joined += (joined.empty() ? "" : " ") + line;
    }
    // The last line has no successor. Adding to i, not subtracting from the unsigned size, keeps
    // the test right for an empty list too.
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        // For a line of one word, find gives npos and substr takes the whole line.
        const std::string next = lines[i + 1].substr(0, lines[i + 1].find(' '));
        int w = 0, h = 0;
        TTF_SizeUTF8(font, (lines[i] + " " + next).c_str(), &w, &h);
        EXPECT_GT(w, 260) << "line " << i << " could have held \"" << next << "\"";
    }
    TTF_CloseFont(font);
    // Lines were joined with one space each, so a split word, a lost word or a space left at a
    // line's end would break the equality.
    EXPECT_EQ(joined, kText);
    EXPECT_EQ(label->getContentSize(), Size(260, 300));

    // Drawn, the glyphs stay inside the box and reach down over several lines.
    label->setPosition(384, 512);  // box x 254..514, y 362..662
    const Lit lit = litPixels(drawFrame(*label));
    ASSERT_GE(lit.maxX, 0) << "nothing drawn";
    EXPECT_GE(lit.minX, 254);
    // The box's own columns are 254 to 513 and its top row is 661, so these upper bounds leave one
    // pixel of slack.
    EXPECT_LE(lit.maxX, 514);
    EXPECT_LE(lit.maxY, 662);
    EXPECT_GT(lit.maxY - lit.minY, 2 * 32) << "the text did not wrap onto several lines";
}

// Three labels cover all six alignments, since each case pairs a horizontal with a vertical one.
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
        // This is the middle of the inked pixels, not of the line of text. Glyph bearings and the
        // empty space above and below the letters shift it, hence the tolerances below.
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

// With no dimensions set, the content size has to come from the text itself.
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
        // Smoothed glyph edges over black are darker reds such as (120, 0, 0) and count in neither
        // total. Any green or blue at all means that the colour was not applied cleanly.
        if (px[i] > 200 && px[i + 1] == 0 && px[i + 2] == 0)
            ++red;
        else if (px[i + 1] > 0 || px[i + 2] > 0)
            ++other;
    }
    EXPECT_GT(red, 50);
    EXPECT_EQ(other, 0);
}

// The text is changed after the failed load as well, so the single log line expected below covers
// creation, the change and the drawing.
TEST_F(RenderTest, MissingFontGivesEmptyLabelAndOneLogLine) {
    auto label = Label::createWithTTF("Hello", "no-such-font.ttf", 30);
    label->setString("Something else");
    label->setPosition(384, 512);
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
    const Lit lit = litPixels(drawFrame(*label));
    EXPECT_EQ(lit.maxX, -1) << "a label without a font drew something";
    // Stops the test on a wrong count, so that logs_[0] below exists.
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_NE(logs_[0].find("no-such-font.ttf"), std::string::npos) << logs_[0];
}

TEST_F(RenderTest, LabelsOfTheSameTextShareOneTextureAndAnyDifferenceGetsItsOwn) {
    struct Look {
        std::string text;
        float size, boxW, boxH;
        TextHAlignment h;
    };
    auto make = [](const Look& l) {
        auto label = Label::createWithTTF(l.text, kFont, l.size);
        label->setDimensions(l.boxW, l.boxH);
        label->setAlignment(l.h, TextVAlignment::Top);
        return label;
    };
    const Look base{"Do you want to leave?", 50, 650, 300, TextHAlignment::Center};
    auto first = make(base);
    // Holding this pointer keeps the texture alive, so no new texture can take its address and the
    // comparisons below really test identity.
    const std::shared_ptr<Texture2D> texture = first->getRenderedText();
    ASSERT_NE(texture, nullptr);
    // The texture spans the whole box, not just the ink.
    EXPECT_EQ(texture->getPixelsWide(), 650);
    EXPECT_EQ(texture->getPixelsHigh(), 300);
    // Made again, as each screen makes its pause panel: the same texture, not a new rendering,
    // also once the first label is gone.
    first.reset();
    EXPECT_EQ(make(base)->getRenderedText(), texture);
    // A label whose text changes to the kept one shows the kept texture.
    auto changed = make({"Leave?", 50, 650, 300, TextHAlignment::Center});
    changed->setString(base.text);
    EXPECT_EQ(changed->getRenderedText(), texture);

    // Each entry differs from base in exactly one field: text, size, width, height, alignment.
    const Look others[] = {{"Do you want to leave", 50, 650, 300, TextHAlignment::Center},
                           {"Do you want to leave?", 40, 650, 300, TextHAlignment::Center},
                           {"Do you want to leave?", 50, 651, 300, TextHAlignment::Center},
                           {"Do you want to leave?", 50, 650, 301, TextHAlignment::Center},
                           {"Do you want to leave?", 50, 650, 300, TextHAlignment::Left}};
    for (const Look& other : others) {
        auto label = make(other);
        EXPECT_NE(label->getRenderedText(), texture)
            << other.text << " " << other.size << " " << other.boxW << " x " << other.boxH << " " << int(other.h);
    }
}

TEST_F(RenderTest, KeptLabelTextsAreBoundedAndTheLeastRecentlyUsedGoesFirst) {
    auto make = [](const std::string& text, float box) {
        auto label = Label::createWithTTF(text, kFont, 30);
        label->setDimensions(box, box);
        return label;
    };
    // Many small texts: the count is the bound; the oldest text is rendered anew, while one
    // used all along is still kept.
    auto oldest = make("text 0", 100);
    const std::shared_ptr<Texture2D> oldestTexture = oldest->getRenderedText();
    auto inUse = make("in use", 100);
    const std::shared_ptr<Texture2D> inUseTexture = inUse->getRenderedText();
    // Twice the bound in new texts pushes "text 0" out, while "in use" is asked for again after
    // each of them and so stays recent.
    for (size_t i = 1; i <= 2 * Label::kKeptTexts; ++i) {
        make("text " + std::to_string(i), 100);
        make("in use", 100);
        EXPECT_LE(Label::keptTexts(), Label::kKeptTexts);
    }
    EXPECT_EQ(make("in use", 100)->getRenderedText(), inUseTexture);
    // oldestTexture is still held here, so a fresh rendering must have another address.
    EXPECT_NE(make("text 0", 100)->getRenderedText(), oldestTexture);
    // The evicted text still shows on the label that has it.
    EXPECT_EQ(oldest->getRenderedText(), oldestTexture);

    // Big texts: the bytes are the bound.
    const float big = 700;  // 700 x 700 x 4 bytes, about 1.9 MiB
    // Eight of these come to 8 × 1,960,000 = 15,680,000 bytes.
    for (int i = 0; i < 8; ++i) {
        make("big " + std::to_string(i), big)->getRenderedText();
        EXPECT_LE(Label::keptTextBytes(), Label::kKeptTextBytes);
    }
    // At least one big text must remain, so the bound cannot be met by keeping nothing.
    EXPECT_GE(Label::keptTextBytes(), size_t(big * big * 4));
}
