// The settings a parent sets once: read from the settings files, then the command line, each
// key by the same name in both (`sound = false` in a file, `--nosound` or `--sound=false`).
#pragma once
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace core {

struct Settings {
    bool fullscreen = false;
    int windowWidth = 576, windowHeight = 768;
    bool sound = true;  // the sound effects
    bool music = true;  // the title's music at start; its toggle still turns it on and off for the run
    bool links = true;  // off: no link out of the game is offered, so no gate either
    bool noquit = false;
    std::string photos;  // the folder photos are copied to; empty: the desktop's pictures folder
    bool verbose = false;
    std::string privacyUrl, developerUrl;  // empty: the button is not shown
};

// The settings of this run; tests put them back with `settings() = {}`.
Settings& settings();

enum class SettingKind { Boolean, Size, Folder, Address };

struct SettingKey {
    const char* name;
    SettingKind kind;
    const char* value;  // what the value looks like in the help ("WxH", "DIR"); empty for booleans
    const char* help;
};

// Every key, in the order the help lists them.
std::span<const SettingKey> settingKeys();
const SettingKey* findSettingKey(std::string_view name);

// Sets `key` from `value` as written in a file or after `--KEY=`; false, with the reason in
// `error` ("unknown setting 'colour'"), when the key is unknown or the value does not fit it.
bool applySetting(Settings& settings, std::string_view key, std::string_view value, std::string& error);

// Reads lines of `key = value`; `#` starts a comment, blank lines are skipped. A bad line is
// reported with its number (from 1) and skipped; every other line still counts.
void readSettingsText(Settings& settings, std::string_view text,
                      const std::function<void(int line, const std::string& error)>& report);

// The keys as the help lists them, one per line, `--KEY VALUE  help`.
std::string settingsHelp();

}  // namespace core
