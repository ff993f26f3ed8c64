// Decoding a picture file for drawing: premultiplied pixels, whether it is opaque, and its
// coverage. The asset build writes each picture a second time beside its PNG, as
// "<picture>.premul", which decodes about ten times faster; the PNG is the fallback.
#pragma once
#include <string>
#include <vector>

#include "engine/assets/Coverage.h"
#include "engine/assets/Image.h"

namespace engine {

struct DecodedPicture {
    Image image;                        // premultiplied RGBA; empty on failure
    std::string error;                  // why not, for the log (the log is written on the main thread only)
    bool opaque = false;                // every pixel has full alpha
    std::string warning;                // a packed copy that could not be used, for the log
    std::vector<CoverageRun> coverage;  // of a picture that is not opaque
};

// The packed copy when there is a good one, else the PNG, with its coverage. `originX`,
// `originY`: where the decoded pixels lie in the whole picture (trimmed pictures).
DecodedPicture decodePicture(const std::string& fullPath, int originX = 0, int originY = 0);

// The name of a picture's packed copy beside it. A folder may hold only the packed copy (the
// web build ships it alone, which halves the download): the picture is there all the same.
inline constexpr const char* kPackedPictureSuffix = ".premul";

// Whether the packed copy of `fullPath`, of `width` × `height` pixels, says that every pixel is
// opaque: read from its header alone, without decoding it. False when there is no such copy.
bool packedPictureIsOpaque(const std::string& fullPath, int width, int height);

// Straight-alpha pixels made in the game (a written capture) as a decoded picture.
DecodedPicture pictureFromStraight(Image straight);

}  // namespace engine
