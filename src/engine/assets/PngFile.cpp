#include "engine/assets/PngFile.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/Log.h"

namespace engine {

namespace {

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

// Length, type, data and the CRC of type and data.
void putChunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t size) {
    put32(out, uint32_t(size));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (size) out.insert(out.end(), data, data + size);
    put32(out, uint32_t(crc32(0, out.data() + start, uInt(size + 4))));
}

constexpr uint8_t kFilterUp = 2;

// A file made here and now, never one found at the name: whatever lies there (a link planted in
// the data folder, a part left by a crash) is removed, not followed, and a second thing planted
// in between is refused.
int createNew(const std::string& path) {
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(path.c_str(), kFlags, 0644);
    if (fd < 0 && errno == EEXIST && ::unlink(path.c_str()) == 0) fd = ::open(path.c_str(), kFlags, 0644);
    return fd;
}

bool writeAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// Rows [y0, y1) of the image data, each led by its filter byte as the format lays it out, as
// raw deflate blocks: ended on a byte boundary for the next part to follow, or, for the last
// part, ending the stream. Rows are filtered and fed one at a time, so no buffer the size of the
// picture is made (each would cost the page faults of a fresh mapping). Once rows are filtered
// against the one above, cartoon art is mostly runs of equal bytes: looking for runs only is
// about a third faster than the fastest level, for about an eighth more bytes.
struct DeflatedPart {
    std::vector<uint8_t> bytes;
    uLong adler = adler32(0, nullptr, 0);  // of the filtered rows
    z_off_t length = 0;
    bool ok = false;
};

void deflatePart(const uint8_t* rgba, int width, int y0, int y1, int pitch, bool last, DeflatedPart& part) {
    const size_t rowBytes = size_t(width) * 4;
    std::vector<uint8_t> row(rowBytes + 1);
    uint8_t chunk[64 * 1024];
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_RLE) != Z_OK) return;
    bool ok = true;
    for (int y = y0; y < y1 && ok; ++y) {
        const uint8_t* pixels = rgba + size_t(y) * size_t(pitch);
        row[0] = kFilterUp;
        if (y == 0) {
            std::memcpy(row.data() + 1, pixels, rowBytes);
        } else {
            const uint8_t* above = pixels - pitch;
            for (size_t i = 0; i < rowBytes; ++i) row[1 + i] = uint8_t(pixels[i] - above[i]);
        }
        part.adler = adler32(part.adler, row.data(), uInt(row.size()));
        part.length += z_off_t(row.size());
        const bool end = y == y1 - 1;
        const int flush = !end ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH;
        z.next_in = row.data();
        z.avail_in = uInt(row.size());
        int status = Z_OK;
        do {
            z.next_out = chunk;
            z.avail_out = sizeof chunk;
            status = deflate(&z, flush);
            part.bytes.insert(part.bytes.end(), chunk, chunk + (sizeof chunk - z.avail_out));
        } while (status == Z_OK &&
                 (z.avail_in > 0 || z.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END)));
        ok = flush == Z_FINISH ? status == Z_STREAM_END : status == Z_OK;
    }
    deflateEnd(&z);
    part.ok = ok;
}

// The compressed image data, a zlib stream. A picture of many rows is compressed in two halves
// at once, the lower one on a thread of its own (a capture costs the frame it is taken in).
bool deflateRows(const uint8_t* rgba, int width, int height, int pitch, std::vector<uint8_t>& out) {
    constexpr int kMinSplitRows = 64;
    const int split = height >= kMinSplitRows ? height / 2 : height;
    DeflatedPart upper, lower;
    std::thread lowerHalf;
    if (split < height) lowerHalf = std::thread([&] { deflatePart(rgba, width, split, height, pitch, true, lower); });
    deflatePart(rgba, width, 0, split, pitch, split == height, upper);
    if (lowerHalf.joinable()) lowerHalf.join();
    if (!upper.ok || (split < height && !lower.ok)) return false;
    out = {0x78, 0x01};  // deflate, a 32 KiB window, the fastest level
    out.insert(out.end(), upper.bytes.begin(), upper.bytes.end());
    out.insert(out.end(), lower.bytes.begin(), lower.bytes.end());
    put32(out, uint32_t(split < height ? adler32_combine(upper.adler, lower.adler, lower.length) : upper.adler));
    return true;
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

    const std::string temporary = fullPath + ".part";
    const int fd = createNew(temporary);
    bool ok = fd >= 0 && writeAll(fd, file.data(), file.size());
    if (fd >= 0) ok = ::close(fd) == 0 && ok;
    ok = ok && std::rename(temporary.c_str(), fullPath.c_str()) == 0;
    if (!ok) {
        log("png: cannot write %s: %s", fullPath.c_str(), std::strerror(errno));
        if (fd >= 0) ::unlink(temporary.c_str());
    }
    return ok;
}

bool writePremultipliedPNG(const std::string& fullPath, std::vector<uint8_t>& rgba, int width, int height) {
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
        log("png: cannot encode %s (%d x %d)", fullPath.c_str(), width, height);
        return false;
    }
    for (size_t i = 0; i < rgba.size(); i += 4) {
        const unsigned a = rgba[i + 3];
        if (a == 0 || a == 255) continue;
        for (int c = 0; c < 3; ++c) rgba[i + c] = uint8_t(std::min(255u, (rgba[i + c] * 255u + a / 2) / a));
    }
    return writePNG(fullPath, rgba.data(), width, height, width * 4);
}

}  // namespace engine
