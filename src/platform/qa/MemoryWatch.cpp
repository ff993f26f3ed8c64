/*
 * Measures the process's memory through Linux's /proc and getrusage, and keeps a picture of the
 * moment it was highest. A new high in sample() records the heap figures at once and returns true;
 * the caller is then expected to call notePeakAt, which stores the place, the cached pictures and
 * the renderer's textures. The describe methods only format those stored copies, so they can run
 * long after the peak has passed.
 */
#include "platform/qa/MemoryWatch.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace qa {

// The second field of statm counts resident pages, so it is multiplied by the page size: 25600
// pages of 4096 bytes give 100 MiB. An unreadable file gives 0.
double residentMiB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Scans the status lines until the one for RssAnon, which the kernel gives in KiB: 51200 becomes
// 50 MiB. If no line matches, the result is 0.
double anonymousMiB() {
    double kib = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "RssAnon: %lf", &kib) == 1) break;
        std::fclose(f);
    }
    return kib / 1024.0;
}

// Linux reports ru_maxrss in KiB, so a single division gives MiB.
double peakResidentMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Clamped at zero so that a drop during setup cannot make the game's own share larger than the
// whole peak. A second call replaces the figure rather than adding to it.
void MemoryWatch::noteDriverSetup(double anonymousBefore, double anonymousAfter) {
    driverSetup_ = std::max(0.0, anonymousAfter - anonymousBefore);
}

std::string MemoryWatch::environmentMappingsFile() {
    const char* path = std::getenv("ORVANDEL_PEAK_SMAPS");
    // Runs as a member initializer, so the variable is read once, when the watch is constructed.
    // The null check matters because a std::string must not be built from a null pointer.
    return path ? path : "";
}

bool MemoryWatch::sample() {
    const double now = anonymousMiB();
    // Only a strict rise counts; equalling the old peak leaves its records in place.
    if (now <= anonymousPeak_) return false;
    anonymousPeak_ = now;
#ifdef __GLIBC__
    // Taken right here, before the caller does anything else, so that the figures belong to this
    // peak. mallinfo2 has size_t fields, which do not wrap past 2 GiB as the int fields of
    // mallinfo do.
    const struct mallinfo2 heap = mallinfo2();
    constexpr double kMiB = 1024.0 * 1024.0;
    peakHeap_ = {double(heap.uordblks) / kMiB, double(heap.fordblks) / kMiB, double(heap.hblkhd) / kMiB, true};
#endif
    if (!mappingsFile_.empty()) {
        std::ifstream in("/proc/self/smaps", std::ios::binary);
        std::ofstream(mappingsFile_, std::ios::binary | std::ios::trunc) << in.rdbuf();
    }
    return true;
}

void MemoryWatch::notePeakAt(std::string where, std::vector<engine::TextureCache::Held> pictures) {
    peakAt_ = std::move(where);
    peakPictures_ = std::move(pictures);
    // Cleared first so that, with no active renderer, an earlier peak's textures are not reported
    // under the new name.
    peakTextures_.clear();
    if (engine::Renderer* renderer = engine::Renderer::active()) peakTextures_ = renderer->heldTextures();
}

std::string MemoryWatch::describePeakTextures(size_t largest) const {
    constexpr double kMiB = 1024.0 * 1024.0;
    std::map<std::string, std::pair<int, double>> kinds;  // count, MiB
    double total = 0;
    for (const engine::Renderer::HeldTexture& t : peakTextures_) {
        // A dot in the description is taken as a file extension, and all such textures share one
        // group. The others are grouped by their exact description.
        const bool named = t.what.find('.') != std::string::npos;
        auto& [count, mib] = kinds[named ? "pictures from files" : t.what];
        ++count;
        mib += double(t.bytes) / kMiB;
        total += double(t.bytes) / kMiB;
    }
    char line[512];
    std::snprintf(line, sizeof line, "textures at the peak: %zu, %.1f MiB:", peakTextures_.size(), total);
    std::string out = line;
    for (const auto& [kind, figures] : kinds) {
        std::snprintf(line, sizeof line, " %d %s %.1f MiB;", figures.first, kind.c_str(), figures.second);
        out += line;
    }
    out += "\n";
    std::vector<engine::Renderer::HeldTexture> biggest = peakTextures_;
    std::sort(biggest.begin(), biggest.end(), [](const auto& a, const auto& b) { return a.bytes > b.bytes; });
    // The smaller count is used because resize would otherwise pad the list with blank entries: 3
    // textures with a limit of 8 stay 3.
    biggest.resize(std::min(biggest.size(), largest));
    for (const engine::Renderer::HeldTexture& t : biggest) {
        std::snprintf(line, sizeof line, "  %6.2f MiB %s\n", double(t.bytes) / kMiB, t.what.c_str());
        out += line;
    }
    return out;
}

std::string MemoryWatch::describePeakHeap() const {
    // Only sample() built against glibc sets this flag, so elsewhere, or before the first peak,
    // there are no figures to print.
    if (!peakHeap_.known) return "heap at the peak: not known\n";
    char line[256];
    std::snprintf(line, sizeof line,
                  "heap at the peak: %.1f MiB in use, %.1f MiB free inside it, %.1f MiB in blocks mapped on their "
                  "own\n",
                  peakHeap_.inUse, peakHeap_.freeInside, peakHeap_.ownMappings);
    return line;
}

std::string MemoryWatch::describePeakPictures(size_t largest) const {
    constexpr double kMiB = 1024.0 * 1024.0;
    double uploaded = 0, decoded = 0, cacheOnly = 0;
    for (const engine::TextureCache::Held& p : peakPictures_) {
        // A picture can be both uploaded and decoded, and then counts in both sums: one of 4 MiB
        // adds 4 to each. The cache-only sum takes it once, so the three figures overlap and must
        // not be added together.
        if (p.uploaded) uploaded += double(p.bytes);
        if (p.decoded) decoded += double(p.bytes);
        if (!p.used && (p.uploaded || p.decoded)) cacheOnly += double(p.bytes);
    }
    char line[512];
    std::snprintf(line, sizeof line,
                  "pictures at the peak: %zu cached, %.1f MiB uploaded, %.1f MiB decoded, %.1f MiB held by the cache "
                  "alone\n",
                  peakPictures_.size(), uploaded / kMiB, decoded / kMiB, cacheOnly / kMiB);
    std::string out = line;
    std::vector<engine::TextureCache::Held> biggest = peakPictures_;
    std::sort(biggest.begin(), biggest.end(), [](const auto& a, const auto& b) { return a.bytes > b.bytes; });
    biggest.resize(std::min(biggest.size(), largest));
    for (const engine::TextureCache::Held& p : biggest) {
        // Only the part after the last slash is printed; a path without one is printed whole.
        const size_t slash = p.path.rfind('/');
        std::snprintf(line, sizeof line, "  %6.2f MiB %s%s%s %s\n", double(p.bytes) / kMiB,
                      p.uploaded ? "uploaded" : "-", p.decoded ? ", decoded" : "", p.used ? "" : ", unused",
                      p.path.substr(slash == std::string::npos ? 0 : slash + 1).c_str());
        out += line;
    }
    return out;
}

}  // namespace qa
