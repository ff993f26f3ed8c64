// Compares the shots the browser took with the desktop's of the same script, pixel by pixel:
//   web_compare_shots DESKTOP_DIR WEB_DIR TOLERANCE MAX_OVER
// For every PNG in DESKTOP_DIR, the one of the same name in WEB_DIR must be there, of the same
// size, with at most MAX_OVER pixels that differ in a channel by more than TOLERANCE (levels of
// 255). Prints a line per picture (the largest difference and how many pixels are over) and
// exits 1 if any fails.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/Image.h"
#include "engine/assets/ImageFile.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    int tolerance = -1;
    size_t maxOver = 0;
    if (argc == 5) {
        std::from_chars(argv[3], argv[3] + std::char_traits<char>::length(argv[3]), tolerance);
        std::from_chars(argv[4], argv[4] + std::char_traits<char>::length(argv[4]), maxOver);
    }
    if (tolerance < 0) {
        std::fprintf(stderr, "usage: web_compare_shots DESKTOP_DIR WEB_DIR TOLERANCE MAX_OVER\n");
        return 2;
    }
    std::vector<fs::path> shots;
    for (const auto& entry : fs::directory_iterator(argv[1]))
        if (entry.path().extension() == ".png") shots.push_back(entry.path());
    std::sort(shots.begin(), shots.end());
    if (shots.empty()) {
        std::printf("no shots in %s\n", argv[1]);
        return 1;
    }
    engine::startImageDecoding();
    bool allPass = true;
    for (const fs::path& desktopShot : shots) {
        const fs::path webShot = fs::path(argv[2]) / desktopShot.filename();
        std::string error;
        const engine::Image a = engine::readImageFile(desktopShot.string(), error);
        const engine::Image b = engine::readImageFile(webShot.string(), error);
        if (a.empty() || b.empty()) {
            std::printf("FAIL %s: %s\n", desktopShot.filename().c_str(), error.c_str());
            allPass = false;
            continue;
        }
        if (a.width != b.width || a.height != b.height) {
            std::printf("FAIL %s: %d x %d on the desktop, %d x %d in the browser\n", desktopShot.filename().c_str(),
                        a.width, a.height, b.width, b.height);
            allPass = false;
            continue;
        }
        int worst = 0;
        size_t over = 0;
        for (size_t i = 0; i < a.bytes(); i += 4) {
            int pixelWorst = 0;
            for (size_t c = 0; c < 4; ++c)
                pixelWorst = std::max(pixelWorst, std::abs(a.pixels[i + c] - b.pixels[i + c]));
            worst = std::max(worst, pixelWorst);
            over += pixelWorst > tolerance;
        }
        const bool pass = over <= maxOver;
        allPass = allPass && pass;
        std::printf("%s %s: largest difference %d, %zu pixels over %d\n", pass ? "ok  " : "FAIL",
                    desktopShot.filename().c_str(), worst, over, tolerance);
    }
    return allPass ? 0 : 1;
}
