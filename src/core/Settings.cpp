/*
 * Checks settings written as text and stores them in a Settings object. Everything turns on the
 * KEYS table: applySetting finds the name there, and the key's kind decides how the value is
 * checked and which field receives it. readSettingsText splits a file into lines and sends each
 * pair through applySetting, so a later value replaces an earlier one, and settingsHelp prints the
 * same table.
 */
#include "core/Settings.h"

#include <array>
#include <charconv>
#include <system_error>

namespace core {

namespace {

// A Boolean key must also be known to booleanField, and a Folder or Address key to textField,
// because applySetting dereferences what they return without a test.
constexpr std::array<SettingKey, 10> KEYS{{
    {"fullscreen", SettingKind::Boolean, "", "start in full screen (F11 toggles)"},
    {"window", SettingKind::Size, "WxH", "window size in pixels (default 576x768)"},
    {"sound", SettingKind::Boolean, "", "the sound effects (default true)"},
    {"music", SettingKind::Boolean, "", "start with the title's music on (default true)"},
    {"links", SettingKind::Boolean, "", "offer the links out of the game, behind the grown-up gate (default true)"},
    {"noquit", SettingKind::Boolean, "",
     "the back key on the title does not offer to leave; the exit is behind the gate"},
    {"photos", SettingKind::Folder, "DIR", "where photos are copied (default: the desktop's pictures folder)"},
    {"verbose", SettingKind::Boolean, "", "print every request to the ads bridge on the terminal"},
    {"privacy_url", SettingKind::Address, "URL", "the privacy-policy page (none: no Privacy button)"},
    {"developer_url", SettingKind::Address, "URL", "the developer page (none: no MORE button)"},
}};

// Returns a part of the same text, so that text must outlive the result. Dropping '\r' lets files
// with Windows line ends read like the rest.
std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// "WxH" with both sides from 1 to 16384 pixels; digits only, so nothing can overflow.
bool parseSize(std::string_view text, int& width, int& height) {
    // Splits at the first x: "576x768x2" leaves "768x2" as the height, which the digit check below
    // refuses.
    const auto x = text.find_first_of("xX");
    if (x == std::string_view::npos) return false;
    const auto side = [](std::string_view digits, int& out) {
        if (digits.empty() || digits.size() > 5) return false;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
        // The number must use up the whole text, so "12a" fails. A minus sign does parse, and the
        // lower bound then refuses it.
        return ec == std::errc() && end == digits.data() + digits.size() && out >= 1 && out <= 16384;
    };
    // Both sides are read into locals first, so "800xabc" changes neither width nor height.
    int w = 0, h = 0;
    if (!side(text.substr(0, x), w) || !side(text.substr(x + 1), h)) return false;
    width = w;
    height = h;
    return true;
}

bool* booleanField(Settings& settings, std::string_view key) {
    if (key == "fullscreen") return &settings.fullscreen;
    if (key == "sound") return &settings.sound;
    if (key == "music") return &settings.music;
    if (key == "links") return &settings.links;
    if (key == "noquit") return &settings.noquit;
    if (key == "verbose") return &settings.verbose;
    return nullptr;
}

std::string* textField(Settings& settings, std::string_view key) {
    if (key == "photos") return &settings.photos;
    if (key == "privacy_url") return &settings.privacyUrl;
    if (key == "developer_url") return &settings.developerUrl;
    return nullptr;
}

}  // namespace

Settings& settings() {
    static Settings current;
    return current;
}

std::span<const SettingKey> settingKeys() {
    return KEYS;
}

// Names match exactly, case included. The pointer leads into the constant table and stays valid.
const SettingKey* findSettingKey(std::string_view name) {
    for (const SettingKey& key : KEYS)
        if (name == key.name) return &key;
    return nullptr;
}

bool applySetting(Settings& settings, std::string_view name, std::string_view value, std::string& error) {
    const SettingKey* key = findSettingKey(name);
    if (!key) {
        error = "unknown setting '" + std::string(name) + "'";
        return false;
    }
    const std::string quoted = "'" + std::string(name) + "'";
    switch (key->kind) {
        case SettingKind::Boolean:
            // Just these two words count; "yes" and "1" are refused.
            if (value != "true" && value != "false") {
                error = quoted + " takes true or false, not '" + std::string(value) + "'";
                return false;
            }
            *booleanField(settings, name) = value == "true";
            return true;
        case SettingKind::Size:
            if (!parseSize(value, settings.windowWidth, settings.windowHeight)) {
                error = quoted + " takes a size like 576x768, not '" + std::string(value) + "'";
                return false;
            }
            return true;
        // The tilde is stored as written, not expanded here. An empty value passes and selects the
        // default folder.
        case SettingKind::Folder:
            // A relative folder would depend on where the game happens to be started from.
            if (!value.empty() && value.front() != '/' && value != "~" && !value.starts_with("~/")) {
                error = quoted + " takes a full path (/... or ~/...), not '" + std::string(value) + "'";
                return false;
            }
            *textField(settings, name) = std::string(value);
            return true;
        case SettingKind::Address:
            // Empty takes an address away (one set in /etc/orvandel.conf, say), and its button with it.
            if (!value.empty() && !value.starts_with("https://") && !value.starts_with("http://")) {
                error = quoted + " takes an address starting with https://, not '" + std::string(value) + "'";
                return false;
            }
            *textField(settings, name) = std::string(value);
            return true;
    }
    return false;
}

void readSettingsText(Settings& settings, std::string_view text,
                      const std::function<void(int line, const std::string& error)>& report) {
    int number = 0;
    while (!text.empty()) {
        // The last line may lack a newline: `end` is then npos and the line is all that remains.
        // That case is tested apart below because npos + 1 wraps to 0, which would keep the same
        // text for ever.
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Counted before blank lines and comments are skipped, so reports match the line numbers
        // of the file.
        ++number;
        // Left in place, the mark would become part of the first key's name.
        if (number == 1 && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);  // a byte-order mark
        // A comment starts the line or follows a space, so an address may keep its '#'.
        for (size_t i = 0; i < line.size(); ++i)
            if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
                line = line.substr(0, i);
                break;
            }
        line = trim(line);
        if (line.empty()) continue;
        // Only the first '=' separates, so an address may contain more of them.
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) {
            report(number, "expected 'key = value', not '" + std::string(line) + "'");
            continue;
        }
        std::string error;
        if (!applySetting(settings, trim(line.substr(0, equals)), trim(line.substr(equals + 1)), error))
            report(number, error);
    }
}

std::string settingsHelp() {
    std::string help;
    for (const SettingKey& key : KEYS) {
        std::string option = "  --" + std::string(key.name);
        // An empty string, not null, marks a key without a value.
        if (*key.value) option += " " + std::string(key.value);
        // Aligns the help texts at column 24: "  --sound" has 9 characters and gets 15 spaces. An
        // option that long or longer gets two spaces instead.
        if (option.size() < 24)
            option.resize(24, ' ');
        else
            option += "  ";
        help += option + key.help + "\n";
    }
    return help;
}

}  // namespace core
