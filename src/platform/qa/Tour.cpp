/*
 * Writes the web page that shows a tour's pictures in order, and makes the short names that suit
 * file names. The page goes into the given folder as index.html, with one linked figure per shot;
 * text taken from the shots is escaped before it enters the markup.
 */
#include "platform/qa/Tour.h"

#include <cctype>
#include <filesystem>
#include <fstream>

namespace qa {

namespace {

// Each input character is handled once, so the ampersand of an added entity is not escaped again:
// "a<b" becomes "a&lt;b".
std::string escapeHtml(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

// Each run of other characters becomes one dash, with none at the start: "Tap  Play!" gives
// "tap-play". Text with no letters or digits gives an empty slug.
std::string shotSlug(const std::string& text) {
    std::string slug;
    for (const char c : text) {
        // The cast matters: a negative char passed to isalnum or tolower is undefined behaviour.
        if (std::isalnum(static_cast<unsigned char>(c)))
            slug += char(std::tolower(static_cast<unsigned char>(c)));
        else if (!slug.empty() && slug.back() != '-')
            slug += '-';
    }
    while (!slug.empty() && slug.back() == '-') slug.pop_back();
    return slug.substr(0, 60);
}

bool writeTourIndex(const std::string& folder, const std::vector<TourShot>& shots) {
    std::ofstream page(std::filesystem::path(folder) / "index.html");
    // Opening does not create the folder, so a missing one ends here with false.
    if (!page) return false;
    page << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         << "<title>Orvandel: the tour</title>\n<style>\n"
         << "body { font-family: sans-serif; background: #222; color: #eee; margin: 1em; }\n"
         << "figure { display: inline-block; margin: 0.5em; vertical-align: top; width: 288px; }\n"
         << "img { width: 288px; height: 384px; border: 1px solid #555; background: #000; }\n"
         << "figcaption { font-size: 0.85em; }\n.scene { color: #9cf; font-weight: bold; }\n"
         << "</style>\n</head>\n<body>\n<h1>Orvandel: the tour</h1>\n<p>" << shots.size()
         << " pictures, one after every step the bot played, in order.</p>\n";
    // Captions count from 1, following the order of the vector.
    int number = 0;
    for (const TourShot& shot : shots) {
        ++number;
        page << "<figure><a href=\"" << escapeHtml(shot.file) << "\"><img src=\"" << escapeHtml(shot.file)
             << "\" alt=\"" << escapeHtml(shot.scene + ": " + shot.step) << "\" loading=\"lazy\"></a>"
             << "<figcaption>" << number << ". <span class=\"scene\">" << escapeHtml(shot.scene) << "</span><br>"
             << escapeHtml(shot.step) << "</figcaption></figure>\n";
    }
    page << "</body>\n</html>\n";
    return bool(page);
}

}  // namespace qa
