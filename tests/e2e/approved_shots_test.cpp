// The comparer of QA shots with their approved pictures, and the approval that writes them, on
// made-up pictures a few blocks big: what passes, what fails and what each failure says.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "e2e/ApprovedShots.h"
#include "e2e/RunBinary.h"
#include "engine/assets/PngFile.h"

namespace fs = std::filesystem;

namespace {

constexpr int kBlock = e2e::kShotBlock;
using Colour = std::array<int, 3>;
// Yellow's and blue's highest channel is 200, which leaves brighten room to add 49 levels within a
// byte.
constexpr Colour kYellow = {200, 170, 60}, kBlue = {40, 90, 150}, kRed = {220, 30, 30};

// Fills the pixels [x0, x1) x [y0, y1), rows counted from the top.
void paint(engine::Image& image, int x0, int y0, int x1, int y1, Colour colour) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            for (int c = 0; c < 3; ++c) image.row(y)[x * 4 + c] = uint8_t(colour[size_t(c)]);
}

// Three blocks wide and two high: yellow, blue left of x = 40, so that an edge runs inside a block.
engine::Image scene(int width = 3 * kBlock, int height = 2 * kBlock) {
    // The edge at 40 puts 8 blue and 24 yellow columns in the second block, so its mean red is (8
    // x 40 + 24 x 200) / 32 = 160, neither colour's own value.
    engine::Image image = engine::Image::filled(width, height, 0, 0, 0, 255);
    paint(image, 0, 0, width, height, kYellow);
    paint(image, 0, 0, 40, height, kBlue);
    return image;
}

// Adds without clamping, so a sum above 255 would wrap round in the byte. The largest used here is
// 200 + 49 = 249. Alpha stays as it is.
void brighten(engine::Image& image, int levels) {
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            for (int c = 0; c < 3; ++c) image.row(y)[x * 4 + c] = uint8_t(image.row(y)[x * 4 + c] + levels);
}

void save(const engine::Image& image, const fs::path& path) {
    // ASSERT_TRUE returns from this helper only; the test that called it is marked as failed but
    // runs on.
    ASSERT_TRUE(engine::writePNG(path.string(), image.pixels.get(), image.width, image.height, int(image.pitch())));
}

// A run's shot folder and a level's approved pictures, approved from two shots of `scene`.
struct Folders {
    // dir must stay the first member: the two paths are built from it, in order of declaration.
    // The approved folder is not created here, as approveShots does that itself.
    e2e::TempDir dir;
    fs::path shots = dir.path() / "shots", approved = dir.path() / "approved";
    Folders() {
        fs::create_directories(shots);
        save(scene(), shots / "a.png");
        save(scene(), shots / "b.png");
        e2e::approveShots(shots, approved, "level");
    }
};

// Each failure line contains its fragment, in order, and there are no others.
void expectLines(const std::vector<std::string>& lines, const std::vector<std::string>& fragments) {
    // The sizes are asserted first because the loop indexes fragments by the lines' count; a
    // mismatch returns before it and prints the lines.
    ASSERT_EQ(lines.size(), fragments.size()) << ::testing::PrintToString(lines);
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_NE(lines[i].find(fragments[i]), std::string::npos) << lines[i];
}

TEST(ApprovedShots, ReduceShotKeepsEachBlocksMeanColour) {
    engine::Image shot = engine::Image::filled(2 * kBlock, kBlock, 0, 0, 0, 255);
    // Sixteen of 32 columns are white, so the mean is 127.5 and the expected 128 pins down the
    // rounding.
    paint(shot, 0, 0, kBlock / 2, kBlock, {255, 255, 255});  // the left block, half white
    paint(shot, kBlock, 0, 2 * kBlock, kBlock, {10, 20, 30});
    const engine::Image reduced = e2e::reduceShot(shot);
    ASSERT_EQ(reduced.width, 2);
    ASSERT_EQ(reduced.height, 1);
    EXPECT_EQ(std::vector<int>(reduced.row(0), reduced.row(0) + 8),
              (std::vector<int>{128, 128, 128, 255, 10, 20, 30, 255}));
    // A width of 33 is one pixel more than a block, and the shot is refused, not cropped.
    EXPECT_TRUE(e2e::reduceShot(engine::Image::filled(kBlock + 1, kBlock, 0, 0, 0, 255)).empty());
}

TEST(ApprovedShots, CompareShotsPassesHonestChangesAndNamesEachFault) {
    struct Case {
        const char* what;
        std::function<void(const Folders&)> change;
        std::vector<std::string> failures;
    };
    const std::vector<Case> cases = {
        {"the same pictures", [](const Folders&) {}, {}},
        {"the blue edge a pixel to the right",
         [](const Folders& f) {
             // One more blue column takes the second block's red from 160 to (9 x 40 + 23 x 200) /
             // 32 = 155. Five levels are far below 48, so the shot passes.
             engine::Image shot = scene();
             paint(shot, 40, 0, 41, shot.height, kBlue);
             save(shot, f.shots / "a.png");
         },
         {}},
        {"every pixel as far off as the tolerance",
         [](const Folders& f) {
             // Adding the same whole number to each pixel moves each block's mean by exactly that
             // number, so this lands on the tolerance itself, which still passes.
             engine::Image shot = scene();
             brighten(shot, e2e::kShotTolerance);
             save(shot, f.shots / "a.png");
         },
         {}},
        {"every pixel a level further off",
         [](const Folders& f) {
             // At 49 all six blocks fail alike. The tie goes to the first block, the top left one,
             // hence "x 0-32, y 32-64" counted from the bottom.
             engine::Image shot = scene();
             brighten(shot, e2e::kShotTolerance + 1);
             save(shot, f.shots / "a.png");
         },
         {"level/a.png: 6 blocks of 32 x 32 off by more than 48 levels in x 0-96, y 0-64; worst 49 levels at x 0-32, "
          "y 32-64"}},
        {"a red square of 24 x 24 in the bottom right block",
         [](const Folders& f) {
             // The square lies wholly inside block column 2 and row 1. It covers 576 of 1024
             // pixels, and its green drops from 170 to 30, so the mean falls by 140 x 576 / 1024 =
             // 78.75 to 91.25, stored as 91: the 79 levels expected below.
             engine::Image shot = scene();
             paint(shot, 70, 38, 94, 62, kRed);
             save(shot, f.shots / "b.png");
         },
         {"level/b.png: 1 block of 32 x 32 off by more than 48 levels in x 64-96, y 0-32; worst 79 levels at x 64-96, "
          "y 0-32 (points from the bottom left)"}},
        {"a shot a block wider",
         [](const Folders& f) { save(scene(4 * kBlock), f.shots / "a.png"); },
         {"level/a.png: the shot is 128 x 64, its approved picture is for 96 x 64"}},
        {"a shot of part blocks",
         [](const Folders& f) { save(scene(100), f.shots / "a.png"); },
         {"level/a.png: the shot is 100 x 64, not whole blocks of 32 x 32"}},
        {"a shot with no approved picture",
         [](const Folders& f) { save(scene(), f.shots / "c.png"); },
         {"level/c.png: no approved picture (scripts/approve-shots level writes one)"}},
        {"an approved picture with no shot",
         [](const Folders& f) { fs::remove(f.shots / "b.png"); },
         {"level/b.png: approved, but the run made no such shot"}},
        {"a shot that is no PNG",
         [](const Folders& f) { e2e::writeFile(f.shots / "a.png", "not a picture"); },
         {"level/a.png: the shot does not read"}},
        {"an approved picture that is no PNG",
         [](const Folders& f) { e2e::writeFile(f.approved / "b.png", "not a picture"); },
         {"level/b.png: the approved picture does not read"}},
        {"no shots and nothing approved",
         [](const Folders& f) {
             // Both folders go, so this also shows that missing folders are reported as a line and
             // do not throw.
             fs::remove_all(f.shots);
             fs::remove_all(f.approved);
         },
         {"level: no shots in"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own folders, so a change on disk cannot leak into the next one. The
        // const covers only the members; the files may still be altered.
        const Folders folders;
        c.change(folders);
        expectLines(e2e::compareShots(folders.shots, folders.approved, "level"), c.failures);
    }
}

TEST(ApprovedShots, ApprovalWritesWhatChangedAndSaysByHowMuch) {
    struct Case {
        const char* what;
        std::function<void(const Folders&)> change;
        std::vector<std::string> changes, failures;
    };
    const std::vector<Case> cases = {
        {"the same shots again", [](const Folders&) {}, {}, {}},
        {"a shot a little brighter",
         [](const Folders& f) {
             // Ten levels would pass compareShots, yet approval still rewrites the picture and
             // says by how much it moved.
             engine::Image shot = scene();
             brighten(shot, 10);
             save(shot, f.shots / "a.png");
         },
         {"level/a.png: changed, within the tolerance of 48 levels, worst 10 levels at x 0-32, y 32-64"},
         {}},
        {"a red square drawn in",
         [](const Folders& f) {
             engine::Image shot = scene();
             paint(shot, 70, 38, 94, 62, kRed);
             save(shot, f.shots / "b.png");
         },
         {"level/b.png: changed, 1 block of 32 x 32 off by more than 48 levels in x 64-96, y 0-32; worst 79"},
         {}},
        {"a shot a block wider",
         [](const Folders& f) { save(scene(4 * kBlock), f.shots / "a.png"); },
         {"level/a.png: replaced, the shot is 128 x 64, its approved picture is for 96 x 64"},
         {}},
        {"a new shot and one gone",
         [](const Folders& f) {
             // The line for c.png comes before the one for a.png although a sorts first, because
             // approval handles all shots before it removes pictures.
             save(scene(), f.shots / "c.png");
             fs::remove(f.shots / "a.png");
         },
         {"level/c.png: new", "level/a.png: removed, the run made no such shot"},
         {}},
        {"a shot of part blocks",
         [](const Folders& f) { save(scene(100), f.shots / "b.png"); },
         {},
         {"level/b.png: not approved, the shot is 100 x 64, not whole blocks of 32 x 32"}},
        {"a run that made no shots", [](const Folders& f) { fs::remove_all(f.shots); }, {}, {"level: no shots in"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Folders folders;
        c.change(folders);
        // Read after the case's change but before the approval, so that the bytes can be compared
        // with what the approval leaves.
        const std::string kept = e2e::readFile(folders.approved / "b.png");
        const e2e::Approval approval = e2e::approveShots(folders.shots, folders.approved, "level");
        expectLines(approval.changes, c.changes);
        expectLines(approval.failures, c.failures);
        // What was approved now passes, and an approval that changed nothing left b.png's bytes alone.
        if (c.failures.empty()) expectLines(e2e::compareShots(folders.shots, folders.approved, "level"), {});
        // This also covers the cases that fail: neither a shot of part blocks nor an empty run may
        // touch the approved b.png.
        if (c.changes.empty()) {
            EXPECT_EQ(e2e::readFile(folders.approved / "b.png"), kept);
        }
    }
}

}  // namespace
