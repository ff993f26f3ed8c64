/*
 * Shrinks QA shots to one mean colour per block and either compares them with the approved
 * pictures or replaces those. Both compareShots and approveShots list the two folders into maps
 * keyed by file name, pair the entries by name and collect one text line per finding, so the lines
 * come out in name order. A picture that cannot be used travels as an empty image with the reason
 * in a string. compareReduced measures the difference for both: compareShots applies the tolerance
 * to it, while approveShots treats even one level as a change.
 */
#include "e2e/ApprovedShots.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <system_error>

#include "engine/assets/ImageFile.h"
#include "engine/assets/PngFile.h"

namespace fs = std::filesystem;

namespace e2e {

namespace {

std::string sizeText(int width, int height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

// The part of the shot under the blocks [left, right] x [top, bottom] (counted from the top left),
// in points from the bottom left as the scripts give them: "x 640-768, y 384-768".
std::string spanText(int left, int top, int right, int bottom, int heightInBlocks) {
    // Rows count down from the top but y counts up from the bottom, so the bottom row gives the
    // lower y. The + 1 is there because right and bottom are inclusive: in a picture 2 blocks
    // high, row 1 becomes 64 - 64 = 0 to 64 - 32 = 32, "y 0-32".
    const int height = heightInBlocks * kShotBlock;
    return "x " + std::to_string(left * kShotBlock) + "-" + std::to_string((right + 1) * kShotBlock) + ", y " +
           std::to_string(height - (bottom + 1) * kShotBlock) + "-" + std::to_string(height - top * kShotBlock);
}

std::string differenceText(const BlockDifference& d, int heightInBlocks) {
    const std::string worst = "worst " + std::to_string(d.worst) + " levels at " +
                              spanText(d.worstX, d.worstY, d.worstX, d.worstY, heightInBlocks);
    // Reached only when approving: compareShots asks for a text only if some block is over the
    // tolerance.
    if (d.blocksOver == 0) return "within the tolerance of " + std::to_string(kShotTolerance) + " levels, " + worst;
    return std::to_string(d.blocksOver) + (d.blocksOver == 1 ? " block of " : " blocks of ") +
           sizeText(kShotBlock, kShotBlock) + " off by more than " + std::to_string(kShotTolerance) + " levels in " +
           spanText(d.left, d.top, d.right, d.bottom, heightInBlocks) + "; " + worst + " (points from the bottom left)";
}

// The PNG files directly in `dir`, by name.
std::map<std::string, fs::path> pngFiles(const fs::path& dir) {
    std::map<std::string, fs::path> files;
    // With an error code, a folder that does not exist yields an empty map instead of an
    // exception, and both callers have a branch for that. The extension test is case-sensitive, so
    // "A.PNG" is skipped.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.is_regular_file(ec) && entry.path().extension() == ".png")
            files[entry.path().filename().string()] = entry.path();
    return files;
}

engine::Image readPicture(const fs::path& path, std::string& error) {
    // SDL_image loads its PNG support once, before the first picture.
    static const bool started = (engine::startImageDecoding(), true);
    (void)started;
    // A failed read gives an empty image, which is what the callers test; the reason is left in
    // error.
    return engine::readImageFile(path.string(), error);
}

// The reduced shot at `path`, or an empty picture and the reason.
engine::Image readReducedShot(const fs::path& path, std::string& error) {
    engine::Image shot = readPicture(path, error);
    if (shot.empty()) {
        error = "the shot does not read: " + error;
        return shot;
    }
    engine::Image reduced = reduceShot(shot);
    // The shot is known to be non-empty here, so an empty result can only mean that a side is no
    // multiple of the block.
    if (reduced.empty())
        error = "the shot is " + sizeText(shot.width, shot.height) + ", not whole blocks of " +
                sizeText(kShotBlock, kShotBlock);
    return reduced;
}

// Empty when `approved` and `reduced` have one size; otherwise what differs.
std::string sizeMismatch(const engine::Image& approved, const engine::Image& reduced) {
    // Both pictures are already reduced, so the sizes are multiplied back to shot pixels for the
    // message: 3 x 2 blocks read as "96 x 64".
    if (approved.width == reduced.width && approved.height == reduced.height) return "";
    return "the shot is " + sizeText(reduced.width * kShotBlock, reduced.height * kShotBlock) +
           ", its approved picture is for " + sizeText(approved.width * kShotBlock, approved.height * kShotBlock);
}

}  // namespace

engine::Image reduceShot(const engine::Image& shot) {
    if (shot.empty() || shot.width % kShotBlock != 0 || shot.height % kShotBlock != 0) return {};
    engine::Image reduced = engine::Image::allocate(shot.width / kShotBlock, shot.height / kShotBlock);
    constexpr int kPixels = kShotBlock * kShotBlock;
    for (int by = 0; by < reduced.height; ++by)
        for (int bx = 0; bx < reduced.width; ++bx) {
            // One block sums at most 1024 x 255 = 261120 per channel, well within an int.
            int sum[3] = {0, 0, 0};
            for (int y = by * kShotBlock; y < (by + 1) * kShotBlock; ++y) {
                const uint8_t* p = shot.row(y) + size_t(bx) * kShotBlock * 4;
                for (int x = 0; x < kShotBlock; ++x, p += 4)
                    for (int c = 0; c < 3; ++c) sum[c] += p[c];
            }
            uint8_t* out = reduced.row(by) + size_t(bx) * 4;
            // Adding half the divisor rounds to the nearest level instead of down: a block half
            // black and half white sums to 130560, and (130560 + 512) / 1024 gives 128. The shot's
            // alpha is not read; the reduced pixel is made opaque.
            for (int c = 0; c < 3; ++c) out[c] = uint8_t((sum[c] + kPixels / 2) / kPixels);
            out[3] = 255;
        }
    return reduced;
}

// Both pictures must have the same size: the loops run over approved and read reduced at the same
// places. The callers make sure of it with sizeMismatch first.
BlockDifference compareReduced(const engine::Image& approved, const engine::Image& reduced) {
    BlockDifference d;
    // Left and top start one past the last block, so that the first block over the tolerance pulls
    // them in through min; right and bottom start at 0 and grow through max.
    d.left = approved.width;
    d.top = approved.height;
    for (int y = 0; y < approved.height; ++y)
        for (int x = 0; x < approved.width; ++x) {
            const uint8_t* a = approved.row(y) + size_t(x) * 4;
            const uint8_t* b = reduced.row(y) + size_t(x) * 4;
            int block = 0;
            // A block counts by its worst channel, not by a sum: channels off by 10, 48 and 3 make
            // 48, which still passes.
            for (int c = 0; c < 3; ++c) block = std::max(block, std::abs(int(a[c]) - int(b[c])));
            // Strictly greater, so among equal blocks the first one in reading order is reported.
            if (block > d.worst) {
                d.worst = block;
                d.worstX = x;
                d.worstY = y;
            }
            if (block > kShotTolerance) {
                ++d.blocksOver;
                d.left = std::min(d.left, x);
                d.top = std::min(d.top, y);
                d.right = std::max(d.right, x);
                d.bottom = std::max(d.bottom, y);
            }
        }
    // With no block over the tolerance, left and top would still hold the picture's size, outside
    // its blocks.
    if (d.blocksOver == 0) d.left = d.top = 0;
    return d;
}

std::vector<std::string> compareShots(const fs::path& shotDir, const fs::path& approvedDir, const std::string& label) {
    const auto shots = pngFiles(shotDir);
    const auto approved = pngFiles(approvedDir);
    std::vector<std::string> failures;
    // Without this check two empty folders would produce no lines, which callers read as a pass.
    // If only one is empty, the loops below report each file of the other.
    if (shots.empty() && approved.empty()) {
        failures.push_back(label + ": no shots in " + shotDir.string() + " and no approved pictures in " +
                           approvedDir.string());
        return failures;
    }
    for (const auto& [name, path] : shots) {
        const std::string where = label + "/" + name + ": ";
        const auto kept = approved.find(name);
        if (kept == approved.end()) {
            failures.push_back(where + "no approved picture (scripts/approve-shots " + label + " writes one)");
            continue;
        }
        std::string error;
        const engine::Image reduced = readReducedShot(path, error);
        if (reduced.empty()) {
            failures.push_back(where + error);
            continue;
        }
        // The approved file is already reduced, so it is read as it is and not put through
        // reduceShot.
        const engine::Image expected = readPicture(kept->second, error);
        if (expected.empty()) {
            failures.push_back(where + "the approved picture does not read: " + error);
            continue;
        }
        if (const std::string mismatch = sizeMismatch(expected, reduced); !mismatch.empty()) {
            failures.push_back(where + mismatch);
            continue;
        }
        const BlockDifference d = compareReduced(expected, reduced);
        if (d.blocksOver > 0) failures.push_back(where + differenceText(d, reduced.height));
    }
    // The loop above starts from the shots and cannot notice a picture whose shot is gone; this
    // one looks from the other side.
    for (const auto& [name, path] : approved)
        if (!shots.count(name)) failures.push_back(label + "/" + name + ": approved, but the run made no such shot");
    return failures;
}

fs::path approvedFolder(const std::string& level) {
    return fs::path(ORVANDEL_SOURCE_DIR) / "tests/approved" / level;
}

std::vector<std::string> compareWithApproved(const fs::path& shotDir, const std::string& level) {
    return compareShots(shotDir, approvedFolder(level), level);
}

Approval approveShots(const fs::path& shotDir, const fs::path& approvedDir, const std::string& label) {
    const auto shots = pngFiles(shotDir);
    const auto approved = pngFiles(approvedDir);
    Approval approval;
    // A run that made no shots at all failed; it must not clear the level's approved pictures.
    if (shots.empty()) {
        approval.failures.push_back(label + ": no shots in " + shotDir.string() + ", nothing approved");
        return approval;
    }
    std::error_code ec;
    // A failure here is not reported by itself; if the folder is missing, each write below fails
    // and gives its own line.
    fs::create_directories(approvedDir, ec);
    for (const auto& [name, path] : shots) {
        const std::string where = label + "/" + name + ": ";
        std::string error;
        const engine::Image reduced = readReducedShot(path, error);
        // A shot that cannot be used keeps its earlier approved picture: the name is still in
        // shots, so the removal loop at the end passes over it.
        if (reduced.empty()) {
            approval.failures.push_back(where + "not approved, " + error);
            continue;
        }
        std::string change = "new";
        if (const auto kept = approved.find(name); kept != approved.end()) {
            const engine::Image old = readPicture(kept->second, error);
            if (old.empty()) {
                change = "replaced an approved picture that did not read";
            } else if (const std::string mismatch = sizeMismatch(old, reduced); !mismatch.empty()) {
                change = "replaced, " + mismatch;
            } else {
                const BlockDifference d = compareReduced(old, reduced);
                // Only an exact match skips the write. A difference of one level, far inside the
                // tolerance, still replaces the file and is listed as changed.
                if (d.worst == 0) continue;
                change = "changed, " + differenceText(d, reduced.height);
            }
        }
        // The change is listed only after the file is written; otherwise the shot goes to the
        // failures.
        if (engine::writePNG((approvedDir / name).string(), reduced.pixels.get(), reduced.width, reduced.height,
                             int(reduced.pitch())))
            approval.changes.push_back(where + change);
        else
            approval.failures.push_back(where + "not approved, cannot write " + (approvedDir / name).string());
    }
    for (const auto& [name, path] : approved)
        if (!shots.count(name)) {
            fs::remove(path, ec);
            approval.changes.push_back(label + "/" + name + ": removed, the run made no such shot");
        }
    return approval;
}

}  // namespace e2e
