// The process's memory as the kernel counts it, and the part of it that is the game's own: the
// resident anonymous memory (heap and anonymous mappings) less what the GL driver takes to set
// itself up, which the game does not choose (software GL: LLVM and its drawing threads).
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/Texture.h"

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
    // With what the texture cache held then.
    void notePeakAt(std::string where, std::vector<engine::TextureCache::Held> pictures);
    // The pictures held at the peak: the bytes uploaded, decoded and kept by the cache alone,
    // then the `largest` biggest, one a line.
    std::string describePeakPictures(size_t largest = 8) const;
    double driverSetupMiB() const { return driverSetup_; }
    // The highest anonymous memory sampled, and the game's own share of it.
    double anonymousPeakMiB() const { return anonymousPeak_; }
    double ownPeakMiB() const { return anonymousPeak_ - driverSetup_; }
    const std::string& peakAt() const { return peakAt_; }

private:
    double driverSetup_ = 0;
    double anonymousPeak_ = 0;
    std::string peakAt_ = "nowhere yet";
    std::vector<engine::TextureCache::Held> peakPictures_;
};

}  // namespace qa
