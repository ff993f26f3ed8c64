// The level QA scripts' shots against approved pictures kept in tests/approved/<level>/. An
// approved picture is its shot reduced to the mean colour of each 32 x 32 block (a 768 x 1024 shot
// becomes 24 x 32 pixels, about 2.5 KB): small enough to keep in the tree, and deaf to the edge
// pixels another rasteriser or SVG renderer draws differently, while a thumbnail, button or tool
// that is missing or hidden moves whole blocks.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/Image.h"

namespace e2e {

// The side of the square block of shot pixels one approved pixel averages.
inline constexpr int kShotBlock = 32;
// How far a block's mean may move (levels of 255, in any one channel) with the shot still passing.
// Measured on the levels' shots: softpipe instead of llvmpipe moves a block by 1 level at most,
// the art rendered at twice the size and averaged down by 2, the shot moved by a pixel across and
// down by 12, every picture drawn half a pixel off by 20 (where the scratch-off's stamps add up).
// The chooser's thumbnails under its panel, the morning's done button under the room, the beard
// brush under the dirt and the pause button caught in the photo move one by 105 levels or more.
inline constexpr int kShotTolerance = 48;

// `shot` as one opaque pixel per block, its mean colour; empty unless both sides are whole blocks.
engine::Image reduceShot(const engine::Image& shot);

// How two reduced pictures of one size differ, block by block.
struct BlockDifference {
    int worst = 0;               // the largest difference of one channel of one block
    int worstX = 0, worstY = 0;  // that block, counted in blocks from the top left
    int blocksOver = 0;          // blocks that differ by more than kShotTolerance
    // The blocks over the tolerance lie in columns [left, right] and rows [top, bottom].
    int left = 0, top = 0, right = 0, bottom = 0;
};
BlockDifference compareReduced(const engine::Image& approved, const engine::Image& reduced);

// One readable line per failure of the shots (*.png) in `shotDir` against the approved pictures
// in `approvedDir`: a shot off by more than the tolerance (where and how much), a shot with no
// approved picture, an approved picture with no shot, a size that differs, a file that does not
// read. Each line starts with `label`, then the shot's file name. Empty when every shot passes.
std::vector<std::string> compareShots(const std::filesystem::path& shotDir, const std::filesystem::path& approvedDir,
                                      const std::string& label);

// The source tree's folder of approved pictures for `level` (tests/approved/<level>).
std::filesystem::path approvedFolder(const std::string& level);

// What the QA-script tests call after a level's run: compareShots against that level's
// approved pictures in the source tree.
std::vector<std::string> compareWithApproved(const std::filesystem::path& shotDir, const std::string& level);

// What approving a folder of shots did: one line per picture added, changed (and by how much) or
// removed, and one per shot that could not be approved (unreadable, not whole blocks, unwritable).
struct Approval {
    std::vector<std::string> changes, failures;
};
// Writes the reduced shots of `shotDir` into `approvedDir` and removes approved pictures that no
// shot has any more; an approved picture whose blocks all still agree exactly is left untouched.
Approval approveShots(const std::filesystem::path& shotDir, const std::filesystem::path& approvedDir,
                      const std::string& label);

}  // namespace e2e
