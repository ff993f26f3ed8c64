// Text from a TrueType font, with an optional box, alignment and word wrap.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/Sprite.h"

namespace engine {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

class Label : public Node {
public:
    // A missing font gives a label with no glyphs (size 0) and one log line.
    static std::unique_ptr<Label> createWithTTF(const std::string& text, const std::string& fontFile, float fontSize);
    Label();
    ~Label() override;

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setTextColor(Color4B c);
    // A box of (0, 0) means: as wide as the text, no wrapping. Otherwise the text wraps at
    // word boundaries inside `width` and is aligned inside the box.
    void setDimensions(float width, float height);
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setHorizontalAlignment(TextHAlignment h);
    void setVerticalAlignment(TextVAlignment v);
    // Line breaks chosen by the last layout (for tests).
    const std::vector<std::string>& getLines();
    // The text drawn in white (the colours are applied when drawing), or null when there is
    // nothing to draw. It is rendered on first use, not when the label is made or changed, and
    // kept: labels of the same font, size, text, box and alignment share one texture, also
    // across screens (the pause panel's message is made with every screen).
    std::shared_ptr<Texture2D> getRenderedText();

    void draw(Renderer& renderer, const Affine& nodeToWorld) override;

    // The layouts and rendered texts kept for labels made again: at most this many, holding at
    // most this many bytes of rendered pictures. The least recently used goes first; labels that
    // still show it keep it.
    static constexpr size_t kKeptTexts = 32;
    static constexpr size_t kKeptTextBytes = 4u << 20;
    static size_t keptTexts();
    static size_t keptTextBytes();

    // What a font, size, text, box and alignment give: the lines, the size and, once drawn,
    // the picture (Label.cpp).
    struct Layout;

private:
    void layoutIfNeeded();
    std::string text_, fontFile_;
    float fontSize_ = 12;
    Color4B textColor_{255, 255, 255, 255};
    float boxW_ = 0, boxH_ = 0;
    TextHAlignment hAlign_ = TextHAlignment::Left;
    TextVAlignment vAlign_ = TextVAlignment::Top;
    bool dirty_ = true;
    std::shared_ptr<Layout> layout_;
};

}  // namespace engine
