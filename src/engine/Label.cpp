// Labels: text laid out in lines (word wrap inside the box), rendered once per change
// into a texture and drawn as one quad.
#include "engine/Label.h"

#include <cmath>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/assets/Font.h"
#include "engine/render/DrawUtil.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

const Font* openFont(const std::string& fontFile, float fontSize, std::string& error) {
    return Font::open(Files::getInstance().fullPathForFilename(fontFile), std::max(1, int(std::lround(fontSize))),
                      error);
}

// Breaks `text` into lines: at newlines, and at spaces so that no line is wider than `maxWidth`
// (0: no wrapping). A word wider than the box stays whole on its own line.
std::vector<std::string> breakLines(const Font& font, const std::string& text, float maxWidth) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        const size_t nl = text.find('\n', start);
        const std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (maxWidth <= 0) {
            lines.push_back(para);
        } else {
            std::string line;
            size_t pos = 0;
            while (pos <= para.size()) {
                size_t sp = para.find(' ', pos);
                if (sp == std::string::npos) sp = para.size();
                const std::string word = para.substr(pos, sp - pos);
                const std::string candidate = line.empty() ? word : line + " " + word;
                if (!line.empty() && float(font.textWidth(candidate)) > maxWidth) {
                    lines.push_back(line);
                    line = word;
                } else {
                    line = candidate;
                }
                pos = sp + 1;
            }
            lines.push_back(line);
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

}  // namespace

std::unique_ptr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize) {
    auto label = std::make_unique<Label>();
    label->fontFile_ = fontFile;
    label->fontSize_ = fontSize;
    label->text_ = text;
    std::string error;
    if (!openFont(fontFile, fontSize, error)) {
        log("label: cannot open font %s: %s", fontFile.c_str(), error.c_str());
        label->fontFile_.clear();  // no glyphs from now on, and no further log lines
    }
    label->layoutIfNeeded();
    return label;
}

Label::Label() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}
Label::~Label() = default;

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    dirty_ = true;
    layoutIfNeeded();
}

void Label::setTextColor(Color4B c) {
    textColor_ = c;
}

void Label::setDimensions(float width, float height) {
    boxW_ = std::max(0.0f, width);
    boxH_ = std::max(0.0f, height);
    dirty_ = true;
    layoutIfNeeded();
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    hAlign_ = h;
    vAlign_ = v;
    dirty_ = true;
    layoutIfNeeded();
}

void Label::setHorizontalAlignment(TextHAlignment h) {
    setAlignment(h, vAlign_);
}
void Label::setVerticalAlignment(TextVAlignment v) {
    setAlignment(hAlign_, v);
}

const std::vector<std::string>& Label::getLines() {
    layoutIfNeeded();
    return lines_;
}

void Label::layoutIfNeeded() {
    if (!dirty_) return;
    dirty_ = false;
    lines_.clear();
    rendered_.reset();
    std::string error;
    const Font* font = fontFile_.empty() ? nullptr : openFont(fontFile_, fontSize_, error);
    if (!font) {
        setContentSize(Size(boxW_, boxH_));
        return;
    }
    lines_ = breakLines(*font, text_, boxW_);
    const int lineH = font->lineSkip();
    int textW = 0;
    for (const auto& l : lines_) textW = std::max(textW, font->textWidth(l));
    const int textH = lineH * int(lines_.size());
    const int outW = boxW_ > 0 ? int(std::ceil(boxW_)) : textW;
    const int outH = boxH_ > 0 ? int(std::ceil(boxH_)) : textH;
    setContentSize(Size(boxW_ > 0 ? boxW_ : float(textW), boxH_ > 0 ? boxH_ : float(textH)));
    if (outW <= 0 || outH <= 0) return;

    Image canvas = Image::filled(outW, outH, 0, 0, 0, 0);
    // Glyphs are white; the text colour, node colour and opacity are applied when drawing.
    int top = 0;
    if (vAlign_ == TextVAlignment::Center)
        top = (outH - textH) / 2;
    else if (vAlign_ == TextVAlignment::Bottom)
        top = outH - textH;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Image glyphs = font->drawLine(lines_[i]);
        if (glyphs.empty()) continue;
        int x = 0;
        if (hAlign_ == TextHAlignment::Center)
            x = (outW - glyphs.width) / 2;
        else if (hAlign_ == TextHAlignment::Right)
            x = outW - glyphs.width;
        copyInto(canvas, glyphs, x, top + int(i) * lineH);  // straight copy; premultiplied below
    }
    rendered_ = Texture2D::createWithPixels(std::move(canvas));
}

void Label::draw(Renderer& renderer, const Affine& nodeToWorld) {
    layoutIfNeeded();
    if (!rendered_) return;
    const float w = float(rendered_->getPixelsWide()), h = float(rendered_->getPixelsHigh());
    const Size size = getContentSize();
    // The canvas may be a fraction of a point larger than a fractional box: pin it to the top left.
    drawTexturedRect(renderer, rendered_.get(), Rect(0, 0, w, h), Rect(0, size.height - h, w, h), nodeToWorld,
                     premultipliedColor(getColor(), getOpacity(), textColor_), BlendFunc{});
}

}  // namespace engine
