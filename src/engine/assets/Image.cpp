/*
 * Pictures get their buffer from allocate, which leaves both sides zero when it refuses a size, so
 * premultiplying or copying an empty picture touches no pixels. Premultiplying overwrites the
 * straight colours and leaves no mark, so a second pass would darken translucent pixels again.
 */
#include "engine/assets/Image.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace engine {

Image Image::allocate(int width, int height) {
    Image image;
    if (width <= 0 || height <= 0) return image;
    image.width = width;
    image.height = height;
    // Left uninitialised, as make_unique_for_overwrite would (which the web's C++ library lacks).
    image.pixels = std::unique_ptr<uint8_t[]>(new uint8_t[image.bytes()]);
    return image;
}

Image Image::filled(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    Image image = allocate(width, height);
    uint8_t* p = image.pixels.get();
    for (size_t i = 0; i < size_t(width) * size_t(std::max(0, height)); ++i, p += 4) {
        p[0] = r;
        p[1] = g;
        p[2] = b;
        p[3] = a;
    }
    return image;
}

bool premultiply(Image& image) {
    bool allOpaque = true;
    uint8_t* p = image.pixels.get();
    for (size_t i = 0; i < size_t(image.width) * size_t(image.height); ++i, p += 4) {
        const unsigned a = p[3];
        if (a == 255) continue;
        allOpaque = false;
        // Adding 127 rounds to nearest: 200 at alpha 128 gives 25727 / 255 = 100.
        for (int c = 0; c < 3; ++c) p[c] = uint8_t((p[c] * a + 127) / 255);
    }
    return allOpaque;
}

void copyInto(Image& dst, const Image& src, int x, int y) {
    const int x0 = std::max(0, x), x1 = std::min(dst.width, x + src.width);
    const int y0 = std::max(0, y), y1 = std::min(dst.height, y + src.height);
    // Without this return a negative width would wrap to a huge memcpy size; rows need no such
    // test, as the loop just doesn't run.
    if (x1 <= x0) return;
    for (int row = y0; row < y1; ++row)
        std::memcpy(dst.row(row) + size_t(x0) * 4, src.row(row - y) + size_t(x0 - x) * 4, size_t(x1 - x0) * 4);
}

void giveBackPages(uint8_t* data, size_t bytes) {
    static const long page = sysconf(_SC_PAGESIZE);
    if (page <= 0) return;
    const auto begin = uintptr_t(data), end = uintptr_t(data + bytes);
    // Rounds the start up and the end down, sparing neighbours on shared pages: with 4096-byte
    // pages, 5000 to 13000 gives back only 8192 to 12288.
    const uintptr_t first = (begin + uintptr_t(page) - 1) / uintptr_t(page) * uintptr_t(page);
    const uintptr_t last = end / uintptr_t(page) * uintptr_t(page);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

}  // namespace engine
