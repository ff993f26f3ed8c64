// What a scene switch waits for, one picture at a time: every picture of the built game decoded
// on one thread, from its packed copy and from its PNG alone (a folder holding only the PNGs).
//
//   taskset -c 0,1 build-rel/bench/bench_picture_decode [--resources DIR]
#include <SDL2/SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FrameBench.h"
#include "engine/Texture.h"
#include "platform/MemoryPolicy.h"
#include "platform/qa/TestHost.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> listedPictures(const std::string& dir) {
    std::vector<std::string> names;
    std::ifstream in(dir + TextureCache::kPictureTable);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#' && line.find('\t') != std::string::npos)
            names.push_back(line.substr(0, line.rfind('\t')));
    return names;
}

// Milliseconds to decode every picture in `dir` once (the best of `rounds`), and the pixels made.
double decodeAll(const std::string& dir, const std::vector<std::string>& names, int rounds, double* megapixels) {
    double best = 1e300;
    for (int r = 0; r < rounds; ++r) {
        double pixels = 0;
        const auto t0 = bench::Clock::now();
        for (const std::string& n : names) {
            std::shared_ptr<Texture2D> t = Texture2D::loadFromFile(dir + n);
            if (t) pixels += double(t->getStoredRect().size.width) * t->getStoredRect().size.height;
        }
        best = std::min(best, bench::msSince(t0));
        *megapixels = pixels / 1e6;
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    platform::applyMemoryPolicy();
    std::string dir = qa::HostOptions().resourceDir;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--resources") && i + 1 < argc) {
            dir = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--resources DIR]\n", argv[0]);
            return 2;
        }
    }
    if (!dir.empty() && dir.back() != '/') dir += '/';
    const std::vector<std::string> names = listedPictures(dir);
    if (names.empty()) {
        std::fprintf(stderr, "no picture table in %s\n", dir.c_str());
        return 1;
    }
    // The same PNGs without their packed copies.
    const fs::path pngOnly = fs::temp_directory_path() / ("orvandel-decode-" + std::to_string(getpid()));
    fs::create_directories(pngOnly);
    for (const std::string& n : names) fs::copy_file(dir + n, pngOnly / n, fs::copy_options::overwrite_existing);

    double packedMpx = 0, pngMpx = 0;
    const double packed = decodeAll(dir, names, 3, &packedMpx);
    const double png = decodeAll(pngOnly.string() + "/", names, 3, &pngMpx);
    fs::remove_all(pngOnly);
    std::printf("%zu pictures, %.1f Mpx, decoded on one thread (best of 3)\n", names.size(), packedMpx);
    std::printf("packed copies  %8.1f ms  %6.2f ns/px\n", packed, packed * 1e6 / (packedMpx * 1e6));
    std::printf("PNG alone      %8.1f ms  %6.2f ns/px  (%.1fx the packed time)\n", png, png * 1e6 / (pngMpx * 1e6),
                png / packed);
    return packedMpx == pngMpx ? 0 : 1;
}
