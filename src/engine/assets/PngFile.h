// Writing PNG files fast enough for a frame: the photo screen writes the whole screen while
// the child waits for the picture to appear.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Writes `width` × `height` straight-alpha RGBA8 pixels (rows top to bottom, `pitch` bytes
// apart) to `fullPath` as an 8-bit RGBA PNG. Each row is filtered against the row above, then
// compressed by zlib looking for runs only (cartoon art is mostly runs); a picture of 64 rows or
// more is compressed in two halves at once, joined into one zlib stream. The picture goes
// to a temporary file beside `fullPath` first and is renamed over it once whole, so a failed
// write leaves the earlier file as it was; that file is always made new, so a link found at its
// name is never followed. False, with one log line, when it cannot be written.
bool writePNG(const std::string& fullPath, const uint8_t* rgba, int width, int height, int pitch);

// Writes drawn pixels (premultiplied RGBA8, `width` × `height`, rows top to bottom) as a PNG,
// which holds straight alpha: on return `rgba` holds the straight-alpha pixels written.
bool writePremultipliedPNG(const std::string& fullPath, std::vector<uint8_t>& rgba, int width, int height);

}  // namespace engine
