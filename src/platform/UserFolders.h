// Where a desktop user's things are: the home folder, the settings files and the pictures
// folder, found the way the desktop's own tools find them.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/Settings.h"

namespace platform {

// $HOME, or the account's home when HOME is unset or not a full path; empty when there is none.
std::string homeFolder();

// $XDG_CONFIG_HOME when it is a full path, else ~/.config; empty without a home.
std::string configFolder();

// The settings files, read in this order, each beneath the next: /etc/orvandel.conf, then the
// user's $XDG_CONFIG_HOME/orvandel/orvandel.conf.
std::vector<std::string> settingsFiles();

// Reads each file that exists into `settings`, in order. Every bad line (and a file that exists
// but cannot be read) is told to `report` as one line, "FILE:LINE: reason".
void readSettingsFiles(core::Settings& settings, const std::vector<std::string>& files,
                       const std::function<void(const std::string&)>& report);

// The folder photos go to: the `photos` setting (~ is the home folder); else the desktop's
// pictures folder as `xdg-user-dir PICTURES` reports it (XDG_PICTURES_DIR in the config folder's
// user-dirs.dirs, then in the environment); else ~/Pictures. Empty when none can be found:
// never a folder relative to wherever the game was started.
std::string photosFolder(const std::string& setting);

}  // namespace platform
