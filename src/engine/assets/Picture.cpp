#include "engine/assets/Picture.h"

#include <zstd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>

#include "engine/assets/ImageFile.h"

namespace engine {

namespace {

DecodedPicture failure(std::string why) {
    DecodedPicture d;
    d.error = std::move(why);
    return d;
}

// "<picture>.premul": a 16-byte header (magic "PMA1", then width, height and flags as
// little-endian 32-bit words; flag 1: every pixel opaque) and one zstd frame of premultiplied
// RGBA rows, top to bottom. It skips inflate, unfiltering and premultiplying, which is most of
// what a scene switch waits for.
constexpr const char* kPackedSuffix = kPackedPictureSuffix;
constexpr uint32_t kPackedOpaque = 1;
constexpr uint32_t kPackedMaxSide = 16384;

uint32_t readLE32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

struct DCtxDeleter {
    void operator()(ZSTD_DCtx* c) const { ZSTD_freeDCtx(c); }
};

// An empty picture and no error when there is no packed copy; an error when there is one but it
// cannot be used (then the PNG is decoded instead).
DecodedPicture decodePacked(const std::string& packedPath) {
    std::ifstream file(packedPath, std::ios::binary | std::ios::ate);
    if (!file) return {};
    // One read of the whole file: it is most of a scene switch's disk traffic.
    std::vector<unsigned char> data(size_t(std::max<std::streamoff>(0, file.tellg())));
    file.seekg(0);
    file.read(reinterpret_cast<char*>(data.data()), std::streamsize(data.size()));
    constexpr size_t kHeader = 16;
    if (!file || data.size() < kHeader || std::memcmp(data.data(), "PMA1", 4) != 0)
        return failure(packedPath + " is not a packed picture");
    const uint32_t w = readLE32(&data[4]), h = readLE32(&data[8]), flags = readLE32(&data[12]);
    if (w == 0 || h == 0 || w > kPackedMaxSide || h > kPackedMaxSide) return failure(packedPath + " has a bad size");
    const size_t bytes = size_t(w) * h * 4;
    if (ZSTD_getFrameContentSize(&data[kHeader], data.size() - kHeader) != bytes)
        return failure(packedPath + " holds the wrong amount of pixels");
    Image image = Image::allocate(int(w), int(h));
    // One context per decoding thread, kept for the thread's life: it is big enough to matter.
    thread_local std::unique_ptr<ZSTD_DCtx, DCtxDeleter> context(ZSTD_createDCtx());
    if (!context) return failure("cannot decompress " + packedPath);
    const size_t got =
        ZSTD_decompressDCtx(context.get(), image.pixels.get(), bytes, &data[kHeader], data.size() - kHeader);
    if (ZSTD_isError(got) || got != bytes) return failure(packedPath + " is damaged");
    return {std::move(image), {}, (flags & kPackedOpaque) != 0, {}, {}};
}

DecodedPicture premultiplied(Image straight) {
    DecodedPicture d;
    d.opaque = premultiply(straight);
    d.image = std::move(straight);
    return d;
}

DecodedPicture decodePNG(const std::string& fullPath) {
    std::string error;
    Image image = readImageFile(fullPath, error);
    if (image.empty()) return failure(error);
    return premultiplied(std::move(image));
}

// A packed copy that is there but unusable is noted (`warning`) and the PNG drawn instead.
DecodedPicture decodeFile(const std::string& fullPath) {
    DecodedPicture packed = decodePacked(fullPath + kPackedSuffix);
    if (!packed.image.empty()) return packed;
    DecodedPicture png = decodePNG(fullPath);
    if (!png.image.empty())
        png.warning = std::move(packed.error);
    else if (!packed.error.empty())
        png.error += " (and " + packed.error + ")";  // still one line for one picture
    return png;
}

void findCoverageOf(DecodedPicture& d, int originX, int originY) {
    if (!d.image.empty() && !d.opaque)
        d.coverage =
            findCoverage(d.image.pixels.get(), d.image.width, d.image.height, int(d.image.pitch()), originX, originY);
}

}  // namespace

DecodedPicture decodePicture(const std::string& fullPath, int originX, int originY) {
    DecodedPicture d = decodeFile(fullPath);
    findCoverageOf(d, originX, originY);
    return d;
}

bool packedPictureIsOpaque(const std::string& fullPath, int width, int height) {
    std::ifstream file(fullPath + kPackedSuffix, std::ios::binary);
    unsigned char header[16];
    if (!file.read(reinterpret_cast<char*>(header), sizeof header) || std::memcmp(header, "PMA1", 4) != 0) return false;
    return readLE32(&header[4]) == uint32_t(width) && readLE32(&header[8]) == uint32_t(height) &&
           (readLE32(&header[12]) & kPackedOpaque) != 0;
}

DecodedPicture pictureFromStraight(Image straight) {
    DecodedPicture d = premultiplied(std::move(straight));
    findCoverageOf(d, 0, 0);
    return d;
}

}  // namespace engine
