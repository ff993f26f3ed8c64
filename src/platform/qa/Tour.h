// The tour's contact sheet: the bot's screenshots in the order they were taken, each with its
// scene and step, as one HTML page beside the pictures.
#pragma once
#include <string>
#include <vector>

namespace qa {

struct TourShot {
    std::string file;  // the picture's name, relative to the page
    std::string scene, step;
};

// Writes `folder`/index.html; false when it cannot be written.
bool writeTourIndex(const std::string& folder, const std::vector<TourShot>& shots);
// A file name part made of the step's words: "the wax strips off" -> "the-wax-strips-off".
std::string shotSlug(const std::string& text);

}  // namespace qa
