// The built resource folder holds every file the game loads, each in a form the engine reads:
// the list is resources/asset_manifest.txt, and the game's sources may name nothing outside it.
#include <gtest/gtest.h>
#include <plist/plist.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kResources = ORVANDEL_TEST_RESOURCES;
const fs::path kSource = ORVANDEL_SOURCE_DIR;

// The item overlays drawn at the centre over the character: they must cover the 768 x 1024
// design area exactly. '#' stands for the number of a numbered name.
const std::vector<std::string> kFullScreen = {
    "Makeup_Hair#.png",   "Makeup_Beard#.png",  "Makeup_Glass#.png",    "Makeup_Sticker#.png", "Dressup_Hair#.png",
    "Dressup_Beard#.png", "Dressup_Glass#.png", "Dressup_Sticker#.png", "Dressup_Dress#.png",  "Dressup_Schooes#.png",
};

// Backgrounds, drawn at the centre at scale 1 by screens that squeeze their layer vertically
// about the centre: each must still reach the top and bottom of the window under the strongest
// squeeze it is shown with. The picture is 768 wide and grows by a whole, equal band above and
// below, so its middle 1024 rows stay where the screens' points were fitted.
struct Backdrop {
    std::string pattern;
    float squeeze;
};
const std::vector<Backdrop> kBackdrops = {
    {"splash_bg.png", 0.85f},  // the splash and the map's loading card
    {"MS_BG.png", 0.8f},       // the title, and the pause panel's dimmer in every level
    {"Background_Map.png", 0.85f},
    {"BeardView_Bg.png", 0.85f},  // beard cleaning, shaving and makeup
    {"BeardView_Bg2.png", 0.85f},
    {"Story.png", 0.85f},  // the beard cleaning's opening card covers the screen
    {"Wax_BG.png", 0.85f},
    {"Wax_BG2.png", 0.85f},
    {"SV_Bg.png", 0.8f},  // the morning routine
    {"Makeup_BG.png", 0.85f},
    {"Dressup_BG.png", 0.85f},
    {"PhotoView_#.png", 0.8f},         // the photo screen
    {"Common_Transperent.png", 0.8f},  // the morning night shade and popup shade, the photo frame
};

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::vector<std::string> readManifest() {
    std::ifstream in(kSource / "resources" / "asset_manifest.txt");
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] != '#') names.push_back(line);
    }
    return names;
}

std::string join(const std::vector<std::string>& items) {
    std::string s;
    for (const auto& i : items) s += "\n  " + i;
    return s;
}

// `name` is `pattern`, where a '#' in the pattern stands for a number.
bool matches(const std::string& name, const std::string& pattern) {
    auto hash = pattern.find('#');
    if (hash == std::string::npos) return name == pattern;
    const std::string head = pattern.substr(0, hash), tail = pattern.substr(hash + 1);
    if (name.size() <= head.size() + tail.size() || name.compare(0, head.size(), head) != 0 || !endsWith(name, tail))
        return false;
    const std::string number = name.substr(head.size(), name.size() - head.size() - tail.size());
    return std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isFullScreen(const std::string& name) {
    return std::any_of(kFullScreen.begin(), kFullScreen.end(),
                       [&](const std::string& pattern) { return matches(name, pattern); });
}

const Backdrop* findBackdrop(const std::string& name) {
    for (const auto& b : kBackdrops)
        if (matches(name, b.pattern)) return &b;
    return nullptr;
}

// Empty when a w x h background placed at the centre fills the window under `squeeze`.
std::string checkBackdrop(uint32_t w, uint32_t h, float squeeze) {
    const std::string size = "is " + std::to_string(w) + " x " + std::to_string(h);
    if (w != 768) return size + ", a background must be 768 wide";
    if (h < 1024 || (h - 1024) % 2 != 0) return size + ", a background needs an equal whole band above and below";
    // The window's top row is the layer point 512 + 512 / squeeze; the picture reaches 512 + h / 2.
    if (double(h) * double(squeeze) < 1024.0 - 1e-3)
        return size + ", too short to fill the window at a squeeze of " + std::to_string(squeeze);
    return "";
}

uint32_t bigEndian32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 | uint32_t(uint8_t(b[at + 2])) << 8 |
           uint32_t(uint8_t(b[at + 3]));
}

// Empty when the bytes are a whole PNG (signature, IHDR first, IEND last); the reason otherwise.
// The size is returned through w and h.
std::string checkPng(const std::string& b, uint32_t& w, uint32_t& h) {
    static const std::string kSignature("\x89PNG\r\n\x1a\n", 8);
    if (b.size() < 8 || b.compare(0, 8, kSignature) != 0) return "not a PNG";
    if (b.size() < 8 + 25 || b.compare(12, 4, "IHDR") != 0) return "no IHDR header";
    if (b.size() < 8 + 25 + 12 || b.compare(b.size() - 8, 4, "IEND") != 0) return "truncated (no IEND)";
    w = bigEndian32(b, 16);
    h = bigEndian32(b, 20);
    if (w == 0 || h == 0) return "zero size";
    return "";
}

// Empty when the bytes parse as a property list whose root is a dictionary; the texture it
// names (if any) goes to `texture`.
std::string checkPlist(const std::string& b, std::string& texture) {
    plist_t root = nullptr;
    plist_from_memory(b.data(), uint32_t(b.size()), &root);
    if (!root) return "does not parse";
    std::string problem;
    if (plist_get_node_type(root) != PLIST_DICT) {
        problem = "root is not a dictionary";
    } else if (plist_t t = plist_dict_get_item(root, "texture")) {
        char* s = nullptr;
        if (plist_get_node_type(t) == PLIST_STRING) plist_get_string_val(t, &s);
        if (s) {
            texture = s;
            std::free(s);
        } else {
            problem = "texture is not a string";
        }
    }
    plist_free(root);
    return problem;
}

// Empty when the bytes look like the sound or font format the name says.
std::string checkSoundOrFont(const std::string& name, const std::string& b) {
    if (b.size() < 64) return "empty or nearly empty";
    if (endsWith(name, ".wav") && (b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0))
        return "not a WAV file";
    if (endsWith(name, ".mp3") && b.compare(0, 3, "ID3") != 0 &&
        !(uint8_t(b[0]) == 0xFF && (uint8_t(b[1]) & 0xE0) == 0xE0))
        return "not an MP3 stream";
    if (endsWith(name, ".ttf") && b.compare(0, 4, std::string("\0\1\0\0", 4)) != 0 && b.compare(0, 4, "OTTO") != 0 &&
        b.compare(0, 4, "true") != 0)
        return "not a TrueType or OpenType font";
    return "";
}

// The art stage trims each picture's transparent border and records, per picture, its full size
// and the part its PNG holds: name, a tab, then "full_w full_h left top width height".
struct TableEntry {
    uint32_t fullW = 0, fullH = 0, x = 0, y = 0, w = 0, h = 0;
};

std::map<std::string, TableEntry> readPictureTable(const fs::path& path) {
    std::map<std::string, TableEntry> table;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        const size_t tab = line.rfind('\t');
        if (line.empty() || line[0] == '#' || tab == std::string::npos) continue;
        TableEntry e;
        std::istringstream v(line.substr(tab + 1));
        if (v >> e.fullW >> e.fullH >> e.x >> e.y >> e.w >> e.h) table[line.substr(0, tab)] = e;
    }
    return table;
}

// Empty when the entry agrees with the PNG's own size and lies inside the full picture.
std::string checkTableEntry(const TableEntry& e, uint32_t pngW, uint32_t pngH) {
    if (e.w != pngW || e.h != pngH)
        return "PNG is " + std::to_string(pngW) + " x " + std::to_string(pngH) + ", the picture table says " +
               std::to_string(e.w) + " x " + std::to_string(e.h);
    if (e.w == 0 || e.h == 0 || e.x + e.w > e.fullW || e.y + e.h > e.fullH) return "picture table entry out of bounds";
    return "";
}

TEST(AssetCheckers, RejectBrokenFiles) {
    std::string png("\x89PNG\r\n\x1a\n", 8);
    png += std::string("\0\0\0\x0dIHDR", 8) + std::string("\0\0\x03\0\0\0\x04\0\x08\x06\0\0\0", 13) +
           std::string(4, '\0') + std::string("\0\0\0\0IEND\xae\x42\x60\x82", 12);
    uint32_t w = 0, h = 0;
    EXPECT_EQ(checkPng(png, w, h), "");
    EXPECT_EQ(w, 768u);
    EXPECT_EQ(h, 1024u);
    EXPECT_EQ(checkPng(png.substr(0, png.size() - 12), w, h), "truncated (no IEND)");
    EXPECT_EQ(checkPng(png.substr(0, 20), w, h), "no IHDR header");
    EXPECT_EQ(checkPng("GIF89a" + png, w, h), "not a PNG");

    std::string texture;
    EXPECT_EQ(checkPlist("<plist><dict><key>rate</key>", texture), "does not parse");
    EXPECT_EQ(checkPlist("<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>", texture),
              "root is not a dictionary");
    EXPECT_EQ(checkPlist("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>texture</key>"
                         "<string>a.png</string></dict></plist>",
                         texture),
              "");
    EXPECT_EQ(texture, "a.png");

    EXPECT_EQ(checkSoundOrFont("a.mp3", ""), "empty or nearly empty");
    EXPECT_EQ(checkSoundOrFont("a.wav", std::string(100, 'x')), "not a WAV file");
    EXPECT_EQ(checkSoundOrFont("a.mp3", "RIFF" + std::string(100, 'x')), "not an MP3 stream");
    EXPECT_EQ(checkSoundOrFont("a.mp3", "ID3" + std::string(100, 'x')), "");

    EXPECT_EQ(checkTableEntry({768, 1024, 10, 20, 100, 50}, 100, 50), "");
    EXPECT_EQ(checkTableEntry({768, 1024, 10, 20, 100, 50}, 768, 1024),
              "PNG is 768 x 1024, the picture table says 100 x 50");
    EXPECT_EQ(checkTableEntry({768, 1024, 700, 20, 100, 50}, 100, 50), "picture table entry out of bounds");

    EXPECT_TRUE(isFullScreen("Makeup_Glass0.png"));
    EXPECT_FALSE(isFullScreen("Makeup_Glass_Panel0.png"));
    ASSERT_NE(findBackdrop("PhotoView_5.png"), nullptr);
    EXPECT_EQ(findBackdrop("PhotoView_5.png")->squeeze, 0.8f);
    EXPECT_EQ(findBackdrop("PhotoView_.png"), nullptr);
    EXPECT_EQ(checkBackdrop(768, 1206, 0.85f), "");
    EXPECT_EQ(checkBackdrop(768, 1280, 0.8f), "");
    EXPECT_NE(checkBackdrop(768, 1024, 0.85f), "");  // the old size leaves the bands black
    EXPECT_NE(checkBackdrop(768, 1204, 0.85f), "");  // one row short at each edge
    EXPECT_NE(checkBackdrop(768, 1206, 0.8f), "");
    EXPECT_NE(checkBackdrop(768, 1281, 0.8f), "");  // the middle would sit half a pixel off
    EXPECT_NE(checkBackdrop(770, 1280, 0.8f), "");
}

TEST(AssetManifest, ListsEachNameOnceAndNoRuntimeCapture) {
    const auto names = readManifest();
    ASSERT_FALSE(names.empty()) << "resources/asset_manifest.txt is missing or empty";
    std::set<std::string> seen;
    std::vector<std::string> twice;
    for (const auto& n : names)
        if (!seen.insert(n).second) twice.push_back(n);
    EXPECT_TRUE(twice.empty()) << "listed more than once:" << join(twice);
    EXPECT_EQ(seen.count("screenshot.png"), 0u) << "screenshot.png is written at run time, not built";
}

TEST(AssetManifest, EveryFileIsBuilt) {
    std::vector<std::string> missing;
    for (const auto& n : readManifest())
        if (!fs::is_regular_file(kResources / n)) missing.push_back(n);
    EXPECT_TRUE(missing.empty()) << missing.size() << " files missing from " << kResources << ":" << join(missing);
}

TEST(AssetManifest, BuiltFilesAreReadable) {
    std::vector<std::string> bad;
    const auto names = readManifest();
    const auto table = readPictureTable(kResources / "picture_table.txt");
    EXPECT_FALSE(table.empty()) << "no picture table in " << kResources;
    const std::set<std::string> listed(names.begin(), names.end());
    for (const auto& n : names) {
        const fs::path path = kResources / n;
        if (!fs::is_regular_file(path)) continue;  // reported by EveryFileIsBuilt
        const std::string bytes = readBytes(path);
        std::string problem;
        if (endsWith(n, ".png")) {
            uint32_t w = 0, h = 0;
            problem = checkPng(bytes, w, h);
            // A trimmed picture's full size is the one its sprites take.
            if (auto entry = table.find(n); problem.empty() && entry != table.end()) {
                problem = checkTableEntry(entry->second, w, h);
                w = entry->second.fullW;
                h = entry->second.fullH;
            }
            if (problem.empty() && isFullScreen(n) && (w != 768 || h != 1024))
                problem = "is " + std::to_string(w) + " x " + std::to_string(h) + ", full-screen needs 768 x 1024";
            else if (const Backdrop* b = findBackdrop(n); problem.empty() && b)
                problem = checkBackdrop(w, h, b->squeeze);
        } else if (endsWith(n, ".plist")) {
            std::string texture;
            problem = checkPlist(bytes, texture);
            if (problem.empty() && !texture.empty() && !listed.count(texture))
                problem = "uses texture " + texture + ", which the manifest does not list";
            else if (problem.empty() && !texture.empty() && !fs::is_regular_file(kResources / texture))
                problem = "uses texture " + texture + ", which is not built";
        } else {
            problem = checkSoundOrFont(n, bytes);
        }
        if (!problem.empty()) bad.push_back(n + ": " + problem);
    }
    EXPECT_TRUE(bad.empty()) << bad.size() << " unreadable files:" << join(bad);
}

// A name typed into a screen's code that the build does not make would only show up as a
// missing picture or a silent effect, so every quoted asset name in src/ must be listed;
// a printf-style name must match at least one listed name. The QA host (src/platform/qa)
// loads no assets; its texts only describe script commands.
TEST(AssetManifest, ListsEveryNameTheGameSourceUses) {
    const auto names = readManifest();
    const std::regex literal(R"re("([^"\\]*\.(png|plist|mp3|wav|ttf))")re");
    std::set<std::string> unlisted;
    size_t scanned = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kSource / "src")) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        if (fs::relative(entry.path(), kSource / "src").string().rfind("platform/qa/", 0) == 0) continue;
        // Line by line: std::regex recurses per character, and a whole file overflows the stack.
        std::vector<std::string> quoted;
        std::istringstream lines(readBytes(entry.path()));
        for (std::string line; std::getline(lines, line);)
            for (std::sregex_iterator m(line.begin(), line.end(), literal), end; m != end; ++m)
                quoted.push_back((*m)[1]);
        for (const std::string& name : quoted) {
            if (name == "screenshot.png" || name.find('/') != std::string::npos || name.find('.') == 0) continue;
            ++scanned;
            std::string pattern;
            for (size_t i = 0; i < name.size(); ++i) {
                const size_t d = name.find_first_not_of("0123456789", i + 1);
                if (name[i] == '%' && d != std::string::npos && name[d] == 'd') {  // %d, %02d, ...
                    pattern += "[0-9]+";
                    i = d;
                } else if (std::string("\\^$.|?*+()[]{}").find(name[i]) != std::string::npos) {
                    pattern += std::string("\\") + name[i];
                } else {
                    pattern += name[i];
                }
            }
            const std::regex re(pattern);
            if (std::none_of(names.begin(), names.end(), [&](const std::string& n) { return std::regex_match(n, re); }))
                unlisted.insert(name + "  (" + fs::relative(entry.path(), kSource).string() + ")");
        }
    }
    EXPECT_TRUE(unlisted.empty()) << "named in the game's source but not in the manifest:"
                                  << join({unlisted.begin(), unlisted.end()});
    RecordProperty("asset_names_scanned", int(scanned));
}

}  // namespace
