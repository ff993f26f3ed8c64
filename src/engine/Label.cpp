// Labels: text laid out in lines (word wrap inside the box), rendered into a texture when first
// drawn and drawn as one quad. Layouts and their textures are kept by what they depend on, so a
// label made again (with every screen) costs a look-up, not a rendering.
#include "engine/Label.h"

#include <cmath>
#include <cstdio>
#include <list>
#include <unordered_map>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/assets/Font.h"
#include "engine/render/DrawUtil.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

int pixelSizeOf(float fontSize) {
    return std::max(1, int(std::lround(fontSize)));
}

const Font* openFont(const std::string& fontFile, float fontSize, std::string& error) {
    return Font::open(Files::getInstance().fullPathForFilename(fontFile), pixelSizeOf(fontSize), error);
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

// Everything a label's layout and picture depend on, exactly (the box to the bit).
std::string layoutKey(const std::string& fontPath, int pixelSize, const std::string& text, float boxW, float boxH,
                      TextHAlignment h, TextVAlignment v) {
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, "%d %a %a %d %d", pixelSize, double(boxW), double(boxH), int(h), int(v));
    return fontPath + '\0' + numbers + '\0' + text;
}

}  // namespace

struct Label::Layout {
    const Font* font = nullptr;
    std::vector<std::string> lines;
    Size contentSize;
    int canvasW = 0, canvasH = 0, lineH = 0, textH = 0;
    TextHAlignment hAlign = TextHAlignment::Left;
    TextVAlignment vAlign = TextVAlignment::Top;
    bool rendered = false;
    std::shared_ptr<Texture2D> texture;
    std::string key;

    size_t bytes() const { return size_t(canvasW) * size_t(canvasH) * 4; }
    void render();
};

void Label::Layout::render() {
    rendered = true;
    if (!font || canvasW <= 0 || canvasH <= 0) return;
    Image canvas = Image::filled(canvasW, canvasH, 0, 0, 0, 0);
    // Glyphs are white; the text colour, node colour and opacity are applied when drawing.
    int top = 0;
    if (vAlign == TextVAlignment::Center)
        top = (canvasH - textH) / 2;
    else if (vAlign == TextVAlignment::Bottom)
        top = canvasH - textH;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Image glyphs = font->drawLine(lines[i]);
        if (glyphs.empty()) continue;
        int x = 0;
        if (hAlign == TextHAlignment::Center)
            x = (canvasW - glyphs.width) / 2;
        else if (hAlign == TextHAlignment::Right)
            x = canvasW - glyphs.width;
        copyInto(canvas, glyphs, x, top + int(i) * lineH);  // straight copy; premultiplied below
    }
    texture = Texture2D::createWithPixels(std::move(canvas));
}

namespace {

// Layouts by key, the most recently used first. Only rendered pictures count as bytes: the
// layouts a label goes through while it is set up (made, boxed, aligned) are never drawn.
class KeptLayouts {
public:
    static KeptLayouts& get() {
        // Never destroyed: at exit its textures would otherwise go after the renderer.
        static KeptLayouts* kept = new KeptLayouts();
        return *kept;
    }
    std::shared_ptr<Label::Layout> find(const std::string& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        order_.splice(order_.begin(), order_, it->second);
        return it->second->second;
    }
    void keep(const std::string& key, std::shared_ptr<Label::Layout> layout) {
        layout->key = key;
        order_.emplace_front(key, std::move(layout));
        index_[key] = order_.begin();
        trim();
    }
    // `layout` has just been rendered: its picture counts now, if it is still kept.
    void rendered(const Label::Layout& layout) {
        if (!find(layout.key)) return;
        bytes_ += layout.bytes();
        trim();
    }
    size_t count() const { return order_.size(); }
    size_t bytes() const { return bytes_; }

private:
    void trim() {
        while (order_.size() > 1 && (order_.size() > Label::kKeptTexts || bytes_ > Label::kKeptTextBytes)) {
            const Label::Layout& last = *order_.back().second;
            if (last.rendered) bytes_ -= last.bytes();
            index_.erase(order_.back().first);
            order_.pop_back();
        }
    }
    std::list<std::pair<std::string, std::shared_ptr<Label::Layout>>> order_;
    std::unordered_map<std::string, decltype(order_)::iterator> index_;
    size_t bytes_ = 0;
};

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
    static const std::vector<std::string> none;
    return layout_ ? layout_->lines : none;
}

size_t Label::keptTexts() {
    return KeptLayouts::get().count();
}

size_t Label::keptTextBytes() {
    return KeptLayouts::get().bytes();
}

void Label::layoutIfNeeded() {
    if (!dirty_) return;
    dirty_ = false;
    layout_.reset();
    std::string error;
    const std::string fontPath = fontFile_.empty() ? "" : Files::getInstance().fullPathForFilename(fontFile_);
    const Font* font = fontFile_.empty() ? nullptr : Font::open(fontPath, pixelSizeOf(fontSize_), error);
    if (!font) {
        setContentSize(Size(boxW_, boxH_));
        return;
    }
    const std::string key = layoutKey(fontPath, pixelSizeOf(fontSize_), text_, boxW_, boxH_, hAlign_, vAlign_);
    KeptLayouts& kept = KeptLayouts::get();
    layout_ = kept.find(key);
    if (!layout_) {
        auto layout = std::make_shared<Layout>();
        layout->font = font;
        layout->lines = breakLines(*font, text_, boxW_);
        layout->lineH = font->lineSkip();
        int textW = 0;
        for (const auto& l : layout->lines) textW = std::max(textW, font->textWidth(l));
        layout->textH = layout->lineH * int(layout->lines.size());
        layout->canvasW = boxW_ > 0 ? int(std::ceil(boxW_)) : textW;
        layout->canvasH = boxH_ > 0 ? int(std::ceil(boxH_)) : layout->textH;
        layout->contentSize = Size(boxW_ > 0 ? boxW_ : float(textW), boxH_ > 0 ? boxH_ : float(layout->textH));
        layout->hAlign = hAlign_;
        layout->vAlign = vAlign_;
        kept.keep(key, layout);
        layout_ = std::move(layout);
    }
    setContentSize(layout_->contentSize);
}

std::shared_ptr<Texture2D> Label::getRenderedText() {
    layoutIfNeeded();
    if (!layout_) return nullptr;
    if (!layout_->rendered) {
        layout_->render();
        KeptLayouts::get().rendered(*layout_);
    }
    return layout_->texture;
}

void Label::draw(Renderer& renderer, const Affine& nodeToWorld) {
    const std::shared_ptr<Texture2D> rendered = getRenderedText();
    if (!rendered) return;
    const float w = float(rendered->getPixelsWide()), h = float(rendered->getPixelsHigh());
    const Size size = getContentSize();
    // The canvas may be a fraction of a point larger than a fractional box: pin it to the top left.
    drawTexturedRect(renderer, rendered.get(), Rect(0, 0, w, h), Rect(0, size.height - h, w, h), nodeToWorld,
                     premultipliedColor(getColor(), getOpacity(), textColor_), BlendFunc{});
}

}  // namespace engine
