// The process's memory as the kernel counts it, and the part of it that is the game's own: the
// resident anonymous memory (heap and anonymous mappings) less what the GL driver takes to set
// itself up, which the game does not choose (software GL: LLVM and its drawing threads).
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/Texture.h"
#include "engine/render/Renderer.h"

namespace qa {

// Resident set now, from /proc (the peak is the kernel's high-water mark, below).
double residentMiB();
// Resident anonymous memory now: the heap and anonymous mappings of the game and the driver
// (pictures, targets, buffers, the driver's working memory), not the libraries' code.
double anonymousMiB();
// The highest resident set of the process so far.
double peakResidentMiB();

class MemoryWatch {
public:
    // The GL driver was started (its context, threads and compiler, before the renderer makes
    // any target on it): what that added is the driver's setup, not counted as the game's own.
    void noteDriverSetup(double anonymousBefore, double anonymousAfter);
    // Samples the anonymous memory now (after a frame): true when it is the highest so far,
    // which the caller may then name (notePeakAt).
    bool sample();
    void notePeakAt(std::string where) { peakAt_ = std::move(where); }
    // With what the texture cache held then; the renderer's textures are noted too.
    void notePeakAt(std::string where, std::vector<engine::TextureCache::Held> pictures);
    // The pictures held at the peak: the bytes uploaded, decoded and kept by the cache alone,
    // then the `largest` biggest, one a line.
    std::string describePeakPictures(size_t largest = 8) const;
    // The C library's heap at the peak: in use, free inside it (holes not handed back), and
    // the blocks it mapped on their own (pictures and the driver's copies of them, mostly).
    std::string describePeakHeap() const;
    // The renderer's textures at the peak by kind (pictures from files, render textures,
    // pictures made in code, the frame and its base), then the `largest` biggest.
    std::string describePeakTextures(size_t largest = 8) const;
    double driverSetupMiB() const { return driverSetup_; }
    // The highest anonymous memory sampled, and the game's own share of it.
    double anonymousPeakMiB() const { return anonymousPeak_; }
    double ownPeakMiB() const { return anonymousPeak_ - driverSetup_; }
    const std::string& peakAt() const { return peakAt_; }

private:
    // With ORVANDEL_PEAK_SMAPS=FILE in the environment, each new peak copies the process's
    // mappings (/proc/self/smaps) to FILE: the last copy is the peak, mapping by mapping
    // (tools/memory/smaps_summary.py reads it).
    std::string mappingsFile_ = environmentMappingsFile();
    static std::string environmentMappingsFile();
    double driverSetup_ = 0;
    double anonymousPeak_ = 0;
    struct Heap {
        double inUse = 0, freeInside = 0, ownMappings = 0;  // MiB
        bool known = false;
    } peakHeap_;
    std::string peakAt_ = "nowhere yet";
    std::vector<engine::TextureCache::Held> peakPictures_;
    std::vector<engine::Renderer::HeldTexture> peakTextures_;
};

}  // namespace qa
