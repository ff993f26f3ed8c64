// Pictures in memory: RGBA8 pixels, rows top to bottom, packed (a row is width * 4 bytes).
// Whether the alpha is straight or premultiplied is the holder's to say; the engine draws
// premultiplied pictures only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

namespace engine {

struct Image {
    int width = 0, height = 0;
    std::unique_ptr<uint8_t[]> pixels;

    // A width × height picture whose pixels are not set yet (the caller writes them all), or an
    // empty one when either side is not positive.
    static Image allocate(int width, int height);
    // A width × height picture of one colour (straight RGBA).
    static Image filled(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    bool empty() const { return !pixels; }
    size_t pitch() const { return size_t(width) * 4; }
    size_t bytes() const { return pitch() * size_t(height); }
    uint8_t* row(int y) { return pixels.get() + size_t(y) * pitch(); }
    const uint8_t* row(int y) const { return pixels.get() + size_t(y) * pitch(); }
};

// Premultiplies straight-alpha pixels in place; returns whether every pixel has full alpha.
bool premultiply(Image& image);

// Copies `src` into `dst` with its top left at (x, y), replacing what was there; what falls
// outside `dst` is left out.
void copyInto(Image& dst, const Image& src, int x, int y);

// Hands the whole pages inside [data, data + bytes) back to the system: their contents are not
// read again (they read as zeros when next touched). The allocator's own words lie outside.
void giveBackPages(uint8_t* data, size_t bytes);

}  // namespace engine
