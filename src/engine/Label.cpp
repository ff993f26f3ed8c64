// Labels: SDL2_ttf text laid out in lines (word wrap inside the box), rendered once per change
// into a texture and drawn as one quad.
#include "engine/Label.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cmath>
#include <map>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/render/DrawUtil.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

// Open fonts by (path, pixel size); kept for the life of the process and closed at its end.
struct FontCache {
    std::map<std::pair<std::string, int>, TTF_Font*> fonts;
    ~FontCache() {
        for (auto& [key, font] : fonts) TTF_CloseFont(font);
        if (TTF_WasInit()) TTF_Quit();
    }
};

TTF_Font* openFont(const std::string& path, int size) {
    static FontCache cache;
    auto& fonts = cache.fonts;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        log("label: cannot start SDL_ttf: %s", TTF_GetError());
        return nullptr;
    }
    auto key = std::make_pair(path, size);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(path.c_str(), size);
    if (font) fonts[key] = font;
    return font;
}

int textWidth(TTF_Font* font, const std::string& s) {
    int w = 0, h = 0;
    if (s.empty() || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Breaks `text` into lines: at newlines, and at spaces so that no line is wider than `maxWidth`
// (0: no wrapping). A word wider than the box stays whole on its own line.
std::vector<std::string> breakLines(TTF_Font* font, const std::string& text, float maxWidth) {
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
                if (!line.empty() && float(textWidth(font, candidate)) > maxWidth) {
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
    const std::string path = Files::getInstance().fullPathForFilename(fontFile);
    if (!openFont(path, std::max(1, int(std::lround(fontSize))))) {
        log("label: cannot open font %s: %s", fontFile.c_str(), TTF_GetError());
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
    TTF_Font* font = fontFile_.empty() ? nullptr
                                       : openFont(Files::getInstance().fullPathForFilename(fontFile_),
                                                  std::max(1, int(std::lround(fontSize_))));
    if (!font) {
        setContentSize(Size(boxW_, boxH_));
        return;
    }
    lines_ = breakLines(font, text_, boxW_);
    const int lineH = TTF_FontLineSkip(font);
    int textW = 0;
    for (const auto& l : lines_) textW = std::max(textW, textWidth(font, l));
    const int textH = lineH * int(lines_.size());
    const int outW = boxW_ > 0 ? int(std::ceil(boxW_)) : textW;
    const int outH = boxH_ > 0 ? int(std::ceil(boxH_)) : textH;
    setContentSize(Size(boxW_ > 0 ? boxW_ : float(textW), boxH_ > 0 ? boxH_ : float(textH)));
    if (outW <= 0 || outH <= 0) return;

    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, outW, outH, 32, SDL_PIXELFORMAT_RGBA32);
    if (!canvas) return;
    SDL_FillRect(canvas, nullptr, 0);
    // Glyphs are white; the text colour, node colour and opacity are applied when drawing.
    int top = 0;
    if (vAlign_ == TextVAlignment::Center)
        top = (outH - textH) / 2;
    else if (vAlign_ == TextVAlignment::Bottom)
        top = outH - textH;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].empty()) continue;
        SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, lines_[i].c_str(), SDL_Color{255, 255, 255, 255});
        if (!glyphs) continue;
        int x = 0;
        if (hAlign_ == TextHAlignment::Center)
            x = (outW - glyphs->w) / 2;
        else if (hAlign_ == TextHAlignment::Right)
            x = outW - glyphs->w;
        SDL_Rect dst{x, top + int(i) * lineH, glyphs->w, glyphs->h};
        SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_NONE);  // straight copy; premultiplied below
        SDL_BlitSurface(glyphs, nullptr, canvas, &dst);
        SDL_FreeSurface(glyphs);
    }
    rendered_ = Texture2D::createWithSurface(canvas, false);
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
