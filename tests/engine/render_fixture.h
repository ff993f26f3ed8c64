// Shared set-up for the drawing tests: a headless renderer, a temporary resource folder for
// fixture pictures made at test time, and captured log lines.
#pragma once
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Texture.h"
#include "engine/render/Renderer.h"

namespace render_test {

using engine::Color4B;

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/orvandel-render-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        engine::Director& d = engine::Director::getInstance();
        d.reset();
        d.setRenderer(engine::Renderer::createHeadless());
        ASSERT_NE(d.getRenderer(), nullptr) << "no headless renderer";
        engine::Files::getInstance().setResourceDirectory(dir_ + "/");
        engine::Files::getInstance().setWritablePath(dir_ + "/");
        engine::setLogSink([this](const std::string& line) { logs_.push_back(line); });
    }
    void TearDown() override {
        engine::setLogSink(nullptr);
        engine::Director::getInstance().reset();
        engine::TextureCache::getInstance().removeAllTextures();
        engine::Director::getInstance().setRenderer(nullptr);
        std::filesystem::remove_all(dir_);
    }

    engine::Renderer& renderer() { return *engine::Director::getInstance().getRenderer(); }

    // Writes a w × h PNG (straight alpha) into the resource folder; returns its name.
    std::string writePNG(const std::string& name, int w, int h, const std::function<Color4B(int, int)>& pixel) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Color4B c = pixel(x, y);
                auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
                p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
            }
        EXPECT_EQ(IMG_SavePNG(s, (dir_ + "/" + name).c_str()), 0);
        SDL_FreeSurface(s);
        return name;
    }
    std::string solidPNG(const std::string& name, int w, int h, Color4B c) {
        return writePNG(name, w, h, [c](int, int) { return c; });
    }
    // "backdrop.png": a full-frame picture with detail everywhere, so that any pixel drawn
    // wrongly over it shows.
    std::string detailedBackdrop() {
        return writePNG("backdrop.png", 768, 1024, [](int x, int y) {
            return Color4B{uint8_t(x / 3), uint8_t(y / 4), uint8_t((x + y) % 256), 255};
        });
    }
    void writeFile(const std::string& name, const std::string& text) {
        FILE* f = fopen((dir_ + "/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(text.data(), 1, text.size(), f);
        fclose(f);
    }

    // Draws `root` as the whole frame and reads the frame back.
    std::vector<uint8_t> drawFrame(engine::Node& root) {
        renderer().beginFrame();
        root.visit(renderer(), engine::Affine::identity());
        renderer().endFrame();
        return renderer().readFramePixels();
    }

    std::string dir_;
    std::vector<std::string> logs_;
};

// A picture in the manner of the styling layers: a solid body with soft, translucent edges, a
// separate translucent patch and a lone opaque pixel, on transparency.
inline constexpr int kStylingLayerWidth = 400, kStylingLayerHeight = 300;
inline Color4B stylingLayerPixel(int x, int y) {
    const float dx = float(x - 150) / 110.0f, dy = float(y - 140) / 90.0f;
    const float d = std::sqrt(dx * dx + dy * dy);
    const uint8_t r = uint8_t(30 + x / 2), g = uint8_t(200 - y / 2), b = uint8_t((x * 7 + y * 3) % 256);
    if (d < 0.8f) return {r, g, b, 255};
    if (d < 1.0f) return {r, g, b, uint8_t(255 * (1.0f - d) / 0.2f)};
    if (x >= 300 && x < 380 && y >= 40 && y < 260) return {r, g, b, uint8_t(60 + (x + y) % 100)};
    if (x == 320 && y == 16) return {255, 255, 255, 255};  // on the corner of four tiles
    return {0, 0, 0, 0};
}

// Pixel (x, row) of an RGBA8 image `width` wide; rows run top to bottom.
inline Color4B pixelAt(const std::vector<uint8_t>& px, int x, int row, int width = 768) {
    const size_t i = (size_t(row) * size_t(width) + size_t(x)) * 4;
    return Color4B{px[i], px[i + 1], px[i + 2], px[i + 3]};
}
// Frame pixel whose centre is design point (x + 0.5, y + 0.5).
inline Color4B designPixel(const std::vector<uint8_t>& px, int x, int y) {
    return pixelAt(px, x, 1023 - y);
}

inline bool near(Color4B a, Color4B b, int tolerance = 1) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
           std::abs(a.a - b.a) <= tolerance;
}

inline std::string str(Color4B c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

}  // namespace render_test
