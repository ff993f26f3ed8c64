// Text from a TrueType font, with an optional box, alignment and word wrap.
#pragma once
#include <memory>
#include <string>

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

    void draw(Renderer& renderer, const Affine& nodeToWorld) override;

private:
    void layoutIfNeeded();
    std::string text_, fontFile_;
    float fontSize_ = 12;
    Color4B textColor_{255, 255, 255, 255};
    float boxW_ = 0, boxH_ = 0;
    TextHAlignment hAlign_ = TextHAlignment::Left;
    TextVAlignment vAlign_ = TextVAlignment::Top;
    bool dirty_ = true;
    std::vector<std::string> lines_;
    std::shared_ptr<Texture2D> rendered_;
};

}  // namespace engine
