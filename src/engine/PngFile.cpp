/*
 * Turns RGBA8 pixels in memory into a PNG file. The rows are filtered and deflated one after
 * another into a single buffer, which becomes the one image chunk between the header and end
 * chunks. The whole file is assembled in memory before the disk is touched, and a failure is
 * logged and returned as false. Premultiplied pixels take a second entry point, which divides the
 * colour by alpha in place and then goes through the same writer.
 */
#include "engine/PngFile.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/Log.h"

namespace engine {

namespace {

void put32(std::vector<uint8_t>& out, uint32_t v) {
    // Most significant byte first, as PNG wants its integers: 768 goes out as 0, 0, 3, 0.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

// Length, type, data and the CRC of type and data.
void putChunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t size) {
    // The length counts the data alone, while the CRC below also covers the four type bytes, hence
    // its size + 4.
    put32(out, uint32_t(size));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (size) out.insert(out.end(), data, data + size);
    put32(out, uint32_t(crc32(0, out.data() + start, uInt(size + 4))));
}

constexpr uint8_t kFilterUp = 2;

// The compressed image data: each row led by its filter byte, as the format lays it out. Rows
// are filtered and fed one at a time, so no buffer the size of the picture is made (each would
// cost the page faults of a fresh mapping).
bool deflateRows(const uint8_t* rgba, int width, int height, int pitch, std::vector<uint8_t>& out) {
    const size_t rowBytes = size_t(width) * 4;
    std::vector<uint8_t> row(rowBytes + 1);
    uint8_t chunk[64 * 1024];
    z_stream z{};
    if (deflateInit(&z, Z_BEST_SPEED) != Z_OK) return false;
    bool ok = true;
    for (int y = 0; y < height && ok; ++y) {
        const uint8_t* pixels = rgba + size_t(y) * size_t(pitch);
        row[0] = kFilterUp;
        // The row above the first counts as all zeros, so its differences are the pixels
        // themselves.
        if (y == 0) {
            std::memcpy(row.data() + 1, pixels, rowBytes);
        } else {
            const uint8_t* above = pixels - pitch;
            // Differences wrap modulo 256: 3 below 5 is stored as 254, and the reader's 254 + 5
            // wraps back to 3.
            for (size_t i = 0; i < rowBytes; ++i) row[1 + i] = uint8_t(pixels[i] - above[i]);
        }
        const bool last = y == height - 1;
        z.next_in = row.data();
        z.avail_in = uInt(row.size());
        int status = Z_OK;
        do {
            z.next_out = chunk;
            z.avail_out = sizeof chunk;
            status = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            out.insert(out.end(), chunk, chunk + (sizeof chunk - z.avail_out));
        } while (status == Z_OK && (z.avail_in > 0 || z.avail_out == 0 || (last && status != Z_STREAM_END)));
        ok = last ? status == Z_STREAM_END : status == Z_OK;
    }
    deflateEnd(&z);
    return ok;
}

}  // namespace

bool writePNG(const std::string& fullPath, const uint8_t* rgba, int width, int height, int pitch) {
    std::vector<uint8_t> data;
    if (!rgba || width <= 0 || height <= 0 || pitch < width * 4 || !deflateRows(rgba, width, height, pitch, data)) {
        log("png: cannot encode %s (%d x %d)", fullPath.c_str(), width, height);
        return false;
    }
    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    put32(header, uint32_t(width));
    put32(header, uint32_t(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filters, no interlace
    putChunk(file, "IHDR", header.data(), header.size());
    putChunk(file, "IDAT", data.data(), data.size());
    putChunk(file, "IEND", nullptr, 0);

    // The target name is touched only once every byte is written and the file closed, so a failed
    // write leaves an earlier picture intact.
    const std::string temporary = fullPath + ".part";
    FILE* f = std::fopen(temporary.c_str(), "wb");
    bool ok = f && std::fwrite(file.data(), 1, file.size(), f) == file.size();
    // Closing flushes buffered bytes and can itself fail, so its result counts; it comes first in
    // the expression so that the file is closed even after a short write.
    if (f) ok = std::fclose(f) == 0 && ok;
    ok = ok && std::rename(temporary.c_str(), fullPath.c_str()) == 0;
    if (!ok) {
        log("png: cannot write %s: %s", fullPath.c_str(), std::strerror(errno));
        std::remove(temporary.c_str());
    }
    return ok;
}

// Changes the caller's buffer: afterwards it holds straight alpha.
bool writePremultipliedPNG(const std::string& fullPath, std::vector<uint8_t>& rgba, int width, int height) {
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
        log("png: cannot encode %s (%d x %d)", fullPath.c_str(), width, height);
        return false;
    }
    for (size_t i = 0; i < rgba.size(); i += 4) {
        const unsigned a = rgba[i + 3];
        if (a == 0 || a == 255) continue;
        // Rounded division: colour 64 at alpha 128 gives (16320 + 64) / 128 = 128. A colour
        // greater than its alpha would pass 255, hence the cap.
        for (int c = 0; c < 3; ++c) rgba[i + c] = uint8_t(std::min(255u, (rgba[i + c] * 255u + a / 2) / a));
    }
    return writePNG(fullPath, rgba.data(), width, height, width * 4);
}

}  // namespace engine
