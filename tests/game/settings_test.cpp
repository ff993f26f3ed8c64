// The settings a parent sets once: the lines of a settings file, good and bad; the files one
// beneath the other; the photos folder found as the desktop finds it; and what music, sound and
// verbose do to a run.
#include "core/Settings.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/AdsBridge.h"
#include "core/GameState.h"
#include "engine/Audio.h"
#include "engine/Sprite.h"
#include "game/ScopedEnv.h"
#include "platform/UserFolders.h"
#include "platform/bridge/DesktopBridge.h"
#include "platform/qa/TestHost.h"
#include "screens/menus/Main_screen.h"

namespace fs = std::filesystem;

namespace {

// Owns one uniquely named folder for as long as the object lives and removes the whole tree at the
// end, so files written by one test can't be found by the next. Keep one object per folder: a copy
// would remove the same tree when it goes.
class TempFolder {
public:
    TempFolder() {
        // mkdtemp fills in the six X's inside the string it is given, so the pattern has to be a
        // writable string, and it holds the real name only after the call. On failure path stays
        // empty.
        std::string pattern = (fs::temp_directory_path() / "orvandel-settings-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~TempFolder() {
        // The overload with an error code doesn't report a failed removal by throwing; an
        // exception leaving a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    // `name` may hold folders, as in "etc/orvandel.conf"; they are made first, because opening a
    // stream doesn't create them. An existing file of that name is replaced.
    std::string write(const std::string& name, const std::string& text) const {
        const fs::path file = path / name;
        fs::create_directories(file.parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a caller can hand the path to a reader.
        std::ofstream(file, std::ios::binary) << text;
        return file.string();
    }
    fs::path path;
};

// The settings start from their defaults, so after a read they show the defaults plus what the
// good lines changed.
struct Read {
    core::Settings settings;
    std::vector<std::string> errors;  // "LINE: error"
};

Read read(const std::string& text) {
    Read result;
    core::readSettingsText(result.settings, text, [&](int line, const std::string& error) {
        result.errors.push_back(std::to_string(line) + ": " + error);
    });
    return result;
}

TEST(SettingsText, EachLineGoodOrBad) {
    using S = core::Settings;
    // A row is either good or bad: bad rows leave `holds` null, and calling an empty std::function
    // throws, so the loop must look at `error` first.
    struct Case {
        const char* text;
        std::function<bool(const S&)> holds;  // what the good line set
        const char* error;                    // the bad line's message, or empty
    };
    // Two rows fix where a comment begins: "false # the parent's..." is cut at the #, while
    // "p#top" keeps it as part of the address. 4294967297 is 2^32 + 1, which would wrap to a
    // believable width of 1 if it were squeezed into 32 bits.
    const Case cases[] = {
        {"fullscreen = true", [](const S& s) { return s.fullscreen; }, ""},
        {"  sound=false  ", [](const S& s) { return !s.sound; }, ""},
        {"music = false # the parent's quiet evening", [](const S& s) { return !s.music; }, ""},
        {"links = false", [](const S& s) { return !s.links; }, ""},
        {"noquit = true", [](const S& s) { return s.noquit; }, ""},
        {"verbose = true\r", [](const S& s) { return s.verbose; }, ""},
        {"window = 1280x1024", [](const S& s) { return s.windowWidth == 1280 && s.windowHeight == 1024; }, ""},
        {"photos = ~/Bilder/Orvandel", [](const S& s) { return s.photos == "~/Bilder/Orvandel"; }, ""},
        {"photos = /srv/photos", [](const S& s) { return s.photos == "/srv/photos"; }, ""},
        {"privacy_url = https://example.test/p#top",
         [](const S& s) { return s.privacyUrl == "https://example.test/p#top"; }, ""},
        {"developer_url = http://example.test/d", [](const S& s) { return s.developerUrl == "http://example.test/d"; },
         ""},
        {"developer_url =", [](const S& s) { return s.developerUrl.empty(); }, ""},
        {"# only a comment", [](const S& s) { return s.sound && s.music; }, ""},
        {"", [](const S&) { return true; }, ""},
        {"colour = blue", nullptr, "1: unknown setting 'colour'"},
        {"Sound = false", nullptr, "1: unknown setting 'Sound'"},
        {"sound = off", nullptr, "1: 'sound' takes true or false, not 'off'"},
        {"sound = True", nullptr, "1: 'sound' takes true or false, not 'True'"},
        {"sound", nullptr, "1: expected 'key = value', not 'sound'"},
        {"nosound = true", nullptr, "1: unknown setting 'nosound'"},
        {"window = big", nullptr, "1: 'window' takes a size like 576x768, not 'big'"},
        {"window = 0x768", nullptr, "1: 'window' takes a size like 576x768, not '0x768'"},
        {"window = 4294967297x768", nullptr, "1: 'window' takes a size like 576x768, not '4294967297x768'"},
        {"photos = Pictures", nullptr, "1: 'photos' takes a full path (/... or ~/...), not 'Pictures'"},
        {"privacy_url = example.test", nullptr,
         "1: 'privacy_url' takes an address starting with https://, not 'example.test'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Read r = read(c.text);
        if (*c.error) {
            EXPECT_EQ(r.errors, std::vector<std::string>{c.error});
        } else {
            // The streamed message is evaluated only when the check fails, and then there is a
            // first error to show.
            EXPECT_TRUE(r.errors.empty()) << r.errors.front();
            EXPECT_TRUE(c.holds(r.settings));
        }
    }
    // A bad value leaves the setting as it was.
    EXPECT_EQ(read("window = 640x480\nwindow = 0x0\n").settings.windowWidth, 640);
}

TEST(SettingsText, ABadLineIsToldWithItsNumberAndTheRestStillCounts) {
    const Read r =
        read("\xEF\xBB\xBF# a parent's settings\nmusic = false\ncolour = blue\n\nsound = false\nlinks = maybe\n");
    EXPECT_EQ(r.errors,
              (std::vector<std::string>{"3: unknown setting 'colour'", "6: 'links' takes true or false, not 'maybe'"}));
    EXPECT_FALSE(r.settings.music);
    EXPECT_FALSE(r.settings.sound);
    EXPECT_TRUE(r.settings.links);
}

TEST(SettingsFiles, TheUsersFileLiesOverTheSystemsAndEachBadLineNamesItsFile) {
    TempFolder folder;
    const std::string system = folder.write("etc/orvandel.conf", "music = false\nnoquit = true\nlinks = false\n");
    const std::string user = folder.write("user/orvandel.conf", "links = true\nsound = false\ncolour = blue\n");
    core::Settings settings;
    std::vector<std::string> told;
    // The order of the list is the precedence: a later file overrides an earlier one key by key,
    // so links ends true while music and noquit stay as the first file set them. The absent file
    // in the middle adds no message and doesn't stop the reading.
    platform::readSettingsFiles(settings, {system, (folder.path / "absent.conf").string(), user},
                                [&](const std::string& line) { told.push_back(line); });
    EXPECT_EQ(told, std::vector<std::string>{user + ":3: unknown setting 'colour'"});
    EXPECT_FALSE(settings.music) << "from /etc, not said again by the user";
    EXPECT_TRUE(settings.noquit);
    EXPECT_TRUE(settings.links) << "the user's file wins";
    EXPECT_FALSE(settings.sound);

    // A file that is there but cannot be read is told once, and the game goes on without it.
    told.clear();
    // A folder under the file's name can't be read as text by any user, whereas permission bits
    // would not hold back root.
    fs::create_directories(folder.path / "a-folder.conf");
    platform::readSettingsFiles(settings, {(folder.path / "a-folder.conf").string()},
                                [&](const std::string& line) { told.push_back(line); });
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("a-folder.conf: cannot be read"), std::string::npos) << told[0];
}

TEST(SettingsFiles, TheUsersFileIsInTheConfigFolderWhichXdgConfigHomeMoves) {
    {
        // The block ends this override before the next one of the same variable begins.
        ScopedEnv config("XDG_CONFIG_HOME", "/tmp/parent-config");
        EXPECT_EQ(platform::settingsFiles(),
                  (std::vector<std::string>{"/etc/orvandel.conf", "/tmp/parent-config/orvandel/orvandel.conf"}));
    }
    ScopedEnv config("XDG_CONFIG_HOME", "relative/config");  // not a full path: ignored, as the desktop does
    ScopedEnv home("HOME", "/home/parent");
    EXPECT_EQ(platform::settingsFiles(),
              (std::vector<std::string>{"/etc/orvandel.conf", "/home/parent/.config/orvandel/orvandel.conf"}));
}

TEST(PhotosFolder, FoundAsTheDesktopFindsIt) {
    TempFolder home;
    const std::string h = home.path.string();
    // All three variables are pinned, so the folders of the machine running the test can't decide
    // the outcome.
    ScopedEnv homeVariable("HOME", h.c_str());
    ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    ScopedEnv pictures("XDG_PICTURES_DIR", nullptr);

    EXPECT_EQ(platform::photosFolder(""), h + "/Pictures") << "no record anywhere";
    {
        // This has to come before the record is written below: the variable counts only while
        // there is no record.
        ScopedEnv variable("XDG_PICTURES_DIR", "/srv/from-the-environment");
        EXPECT_EQ(platform::photosFolder(""), "/srv/from-the-environment");
    }
    // The desktop's own record, as xdg-user-dirs-update writes it.
    home.write(".config/user-dirs.dirs",
               "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
               "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    EXPECT_EQ(platform::photosFolder(""), h + "/Bilder");
    {
        ScopedEnv variable("XDG_PICTURES_DIR", "/srv/from-the-environment");
        EXPECT_EQ(platform::photosFolder(""), h + "/Bilder") << "the record wins, as xdg-user-dir reads it";
    }
    // Two layers of escaping: the file itself holds Die \"Kinder\" between its outer quotes, and
    // the reader must take off those backslashes too.
    home.write("elsewhere/user-dirs.dirs", "XDG_PICTURES_DIR=\"/media/photos/Die \\\"Kinder\\\"\"\n");
    {
        // The record in .config still exists here; moving the config folder makes the one under
        // "elsewhere" count instead.
        ScopedEnv moved("XDG_CONFIG_HOME", (h + "/elsewhere").c_str());
        EXPECT_EQ(platform::photosFolder(""), "/media/photos/Die \"Kinder\"");
    }
    // The parent's own choice beats them all.
    EXPECT_EQ(platform::photosFolder("~/Orvandel photos"), h + "/Orvandel photos");
    EXPECT_EQ(platform::photosFolder("/srv/set"), "/srv/set");
}

TEST(PhotosFolder, WithoutHomeItIsInTheAccountsHomeNeverTheCurrentFolder) {
    ScopedEnv home("HOME", nullptr);
    ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    ScopedEnv pictures("XDG_PICTURES_DIR", nullptr);
    const passwd* account = getpwuid(getuid());
    // getpwuid gives null for a user id without an account entry, and the next check reads through
    // the pointer.
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(platform::homeFolder(), account->pw_dir);
    const std::string folder = platform::photosFolder("");
    ASSERT_FALSE(folder.empty());
    // The account's real home may hold its own record, so the exact folder can't be foretold; a
    // leading slash is enough to show that it isn't relative to the current folder.
    EXPECT_EQ(folder.front(), '/') << folder;
}

// What the settings do to a run, through the same host the QA scripts use.
class SettingsRunTest : public ::testing::Test {
protected:
    // The title as a run starts it (after boot or relaunch).
    Main_screen* title() {
        // ASSERT macros return without a value and so don't fit in a function that returns a
        // pointer. This one only notes the failure, and callers must test for null themselves.
        host.advance(1.2);  // the splash
        auto* screen = host.screenAs<Main_screen>();
        EXPECT_NE(screen, nullptr);
        host.advance(1.0);
        return screen;
    }
    void tapOn(const engine::Sprite* sprite) {
        // A sprite's position is in its parent's coordinates, so the parent does the conversion to
        // the point that is tapped.
        const engine::Vec2 at = sprite->getParent()->convertToWorldSpace(sprite->getPosition());
        host.tap(at.x, at.y);
    }
    qa::TestHost host{qa::HostOptions{.renderer = false}};
};

TEST_F(SettingsRunTest, MusicFalseStartsWithTheTitlesToggleOffWhichStillTurnsItOn) {
    // Set before boot, since the start of the run is what takes it over.
    core::settings().music = false;
    host.boot();
    Main_screen* screen = title();
    ASSERT_NE(screen, nullptr);
    auto& audio = engine::Audio::getInstance();
    // This `sound` is the game state's number behind the title's toggle, not the setting of the
    // same name: here it follows the `music` setting, and goes with the music's volume of 0 or
    // 0.5.
    EXPECT_EQ(sound, 0);
    EXPECT_EQ(screen->soundButton->getImageName(), "MS_sound-off.png");
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.0f);
    tapOn(screen->soundButton);
    EXPECT_EQ(sound, 1);
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.5f);
    // A relaunch is a new run: the setting holds again.
    host.relaunch();
    EXPECT_EQ(sound, 0);
}

TEST_F(SettingsRunTest, SoundFalseSilencesEveryEffectButNotTheMusic) {
    // The pass with effects on is the control: it shows that these same taps do make sounds, so an
    // empty list in the second pass means silence and not missed taps.
    for (const bool effects : {true, false}) {
        SCOPED_TRACE(effects ? "sound = true" : "sound = false");
        core::settings().sound = effects;
        host.relaunch();
        Main_screen* screen = title();
        ASSERT_NE(screen, nullptr);
        tapOn(screen->soundButton);  // a tap sound
        tapOn(screen->playButton);   // the play burst's sound
        host.advance(1.5);
        EXPECT_EQ(host.sceneName(), "Level_screen");
        // The list must be empty exactly when effects are off, which also needs the relaunch to
        // have cleared what the first pass recorded.
        EXPECT_EQ(host.sounds().empty(), !effects) << host.sounds().size() << " effects";
        // Asks whether the track is running, not how loud it is; the toggle tapped above changes
        // the volume.
        EXPECT_TRUE(engine::Audio::getInstance().isBackgroundMusicPlaying());
    }
}

TEST_F(SettingsRunTest, TheAdRequestsReachTheTerminalOnlyWhenVerbose) {
    core::setBridge(std::make_unique<platform::DesktopBridge>());
    const auto adLines = [&] {
        // One copy is kept so that begin and end belong to the same list. The count covers the
        // whole log so far, hence 0 and then 1 below.
        const auto lines = host.logLines();
        return std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.find("ads bridge: show_interstitial") != std::string::npos;
        });
    };
    core::bridge().showInterstitial();
    EXPECT_EQ(adLines(), 0);
    // The bridge is already in place, so this also shows that verbose is looked up at each request
    // and not once when the bridge is made.
    core::settings().verbose = true;
    core::bridge().showInterstitial();
    EXPECT_EQ(adLines(), 1);
    // The bridge is global and outlasts this test, so a recording one is put back for those that
    // follow.
    core::setBridge(std::make_unique<core::RecordingBridge>());
}

}  // namespace
