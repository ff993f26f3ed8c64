/*
 * Finds the user's folders by trying sources in order of preference, and reads the settings files
 * found there. configFolder builds on homeFolder, and settingsFiles and photosFolder build on
 * both. An empty string means "not found" throughout, so callers test for it before appending a
 * subfolder; otherwise a missing home would turn into a path at the root.
 */
#include "platform/UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>

namespace platform {

namespace {

// Accepts null, so getenv results can be passed straight in.
bool fullPath(const char* path) {
    return path && path[0] == '/';
}

// One value of user-dirs.dirs, a line of shell: `XDG_PICTURES_DIR="$HOME/Bilder"`. The desktop
// writes either "$HOME/..." or an absolute path, in double quotes, with \ before " $ ` and \.
std::string userDirsValue(const std::string& text, std::string_view name, const std::string& home) {
    std::string found;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::string_view rest(line);
        // On a blank line the search returns npos; min cuts that to the line's length, since
        // remove_prefix must not go past the end.
        rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
        // The "=" must follow at once, so a longer name that merely begins with this one is not
        // taken.
        if (!rest.starts_with(name) || rest.substr(name.size()).substr(0, 1) != "=") continue;
        rest.remove_prefix(name.size() + 1);
        std::string value;
        bool quoted = false;
        for (size_t i = 0; i < rest.size(); ++i) {
            const char c = rest[i];
            if (c == '"') {
                quoted = !quoted;
            } else if (c == '\\' && i + 1 < rest.size()) {
                value += rest[++i];
            } else if (!quoted && (c == ' ' || c == '\t' || c == '#' || c == '\r')) {
                break;
            } else {
                value += c;
            }
        }
        // The quotes are gone by now: "$HOME/Bilder" has become $HOME/Bilder, and with home
        // /home/user it turns into /home/user/Bilder. The result starts with a slash, so the
        // second spelling cannot match it again.
        for (std::string_view variable : {"${HOME}", "$HOME"})
            if (std::string_view(value).starts_with(variable)) {
                if (home.empty()) return {};
                value = home + value.substr(variable.size());
            }
        found = value;  // the shell would keep the last one
    }
    return fullPath(found.c_str()) ? found : std::string();
}

std::string readWhole(const std::string& path, bool& readable) {
    std::ifstream in(path, std::ios::binary);
    // Tells a file that cannot be opened from an empty one, as both give empty text.
    readable = in.is_open();
    std::stringstream text;
    if (readable) text << in.rdbuf();
    return text.str();
}

}  // namespace

std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); fullPath(home)) return home;
    // getpwuid's record is shared static storage; returning a std::string copies the path out of
    // it.
    if (const passwd* account = getpwuid(getuid()); account && fullPath(account->pw_dir)) return account->pw_dir;
    return {};
}

std::string configFolder() {
    // The base-directory rules: a relative XDG_CONFIG_HOME is ignored.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); fullPath(config)) return config;
    const std::string home = homeFolder();
    return home.empty() ? std::string() : home + "/.config";
}

std::vector<std::string> settingsFiles() {
    std::vector<std::string> files = {"/etc/orvandel.conf"};
    if (const std::string config = configFolder(); !config.empty()) files.push_back(config + "/orvandel/orvandel.conf");
    return files;
}

void readSettingsFiles(core::Settings& settings, const std::vector<std::string>& files,
                       const std::function<void(const std::string&)>& report) {
    namespace fs = std::filesystem;
    // A missing or unreadable file is passed over and the next is still read.
    for (const std::string& file : files) {
        std::error_code ec;
        if (!fs::exists(file, ec)) continue;
        bool readable = false;
        // On Linux a directory can be opened as a stream and would pass for an empty file, so it
        // is caught here and readable stays false.
        const std::string text = fs::is_directory(file, ec) ? std::string() : readWhole(file, readable);
        if (!readable) {
            report(file + ": cannot be read; its settings are not used");
            continue;
        }
        core::readSettingsText(settings, text, [&](int line, const std::string& error) {
            report(file + ":" + std::to_string(line) + ": " + error);
        });
    }
}

std::string photosFolder(const std::string& setting) {
    const std::string home = homeFolder();
    if (!setting.empty()) {
        // Only the ~ is cut off: "~/Shots" becomes home + "/Shots", and "~" alone is the home
        // folder.
        if (setting == "~" || setting.starts_with("~/")) return home.empty() ? std::string() : home + setting.substr(1);
        return setting;
    }
    const std::string config = configFolder();
    if (!config.empty()) {
        bool readable = false;
        // readable is not checked: a missing file gives empty text, in which no value is found,
        // and the search goes on to the environment.
        const std::string text = readWhole(config + "/user-dirs.dirs", readable);
        if (std::string pictures = userDirsValue(text, "XDG_PICTURES_DIR", home); !pictures.empty()) return pictures;
    }
    if (const char* pictures = std::getenv("XDG_PICTURES_DIR"); fullPath(pictures)) return pictures;
    return home.empty() ? std::string() : home + "/Pictures";
}

}  // namespace platform
