/*
 * Records each platform request in the journal and passes it by name, with its argument as text,
 * to perform of the bridge in use. That bridge is one process-wide object, reached through
 * bridge() and replaced through setBridge. DesktopBridge copies photos into the pictures folder
 * and writes the other requests to the log. Saving reports its outcome only in the log, so the
 * caller of saveToGallery learns nothing of a failure.
 */
#include "platform/bridge/AdsBridge.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/Log.h"
#include "engine/Platform.h"

namespace platform {

namespace {

void journal(const std::string& call, std::vector<std::string> args) {
    engine::PlatformJournal::getInstance().record(call, std::move(args));
}

// Made at the first call, so it is ready however early it is asked for. The pointer itself is
// returned by reference so that setBridge can replace it.
std::unique_ptr<AdsBridge>& current() {
    static std::unique_ptr<AdsBridge> bridge = std::make_unique<DesktopBridge>();
    return bridge;
}

// A variable that is set but empty counts as unset; an empty HOME would otherwise give "/Pictures"
// at the root.
std::string picturesDirectory() {
    if (const char* xdg = std::getenv("XDG_PICTURES_DIR"); xdg && *xdg) return xdg;
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/Pictures";
    return "Pictures";
}

// Returns the new file's path, or an empty string after logging why there is none. The error_code
// overloads keep file system errors from being thrown.
std::string copyToPictures(const std::string& source) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_regular_file(source, ec)) {
        engine::log("gallery: no photo to save at \"%s\"", source.c_str());
        return {};
    }
    const fs::path folder = picturesDirectory();
    fs::create_directories(folder, ec);
    // The error is tested, not the return value, because create_directories also returns false
    // when the folder already exists.
    if (ec) {
        engine::log("gallery: cannot create \"%s\": %s", folder.c_str(), ec.message().c_str());
        return {};
    }
    // "photo" stays as the stamp if the local time cannot be had. Otherwise the pattern gives 15
    // characters, well within the 32.
    char stamp[32] = "photo";
    const std::time_t now = std::time(nullptr);
    if (std::tm local{}; localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string extension = fs::path(source).extension().string();
    // copy_file refuses an existing target, so two photos in the same second get -2, -3, ...
    for (int n = 1; n < 10000; ++n) {
        std::string name = "Orvandel-" + std::string(stamp);
        // The first photo of a second carries no number, the third ends in -3.
        if (n > 1) name += "-" + std::to_string(n);
        const fs::path target = folder / (name + extension);
        if (fs::exists(target, ec)) continue;
        if (fs::copy_file(source, target, fs::copy_options::none, ec)) return target.string();
        // The name can be taken between the exists check and the copy. That error alone moves on
        // to the next number; another, such as a full disk, would come back with each name, so it
        // ends the search.
        if (ec != std::errc::file_exists) {
            engine::log("gallery: cannot copy \"%s\" to \"%s\": %s", source.c_str(), target.c_str(),
                        ec.message().c_str());
            return {};
        }
    }
    // Reached once all 9999 names are taken.
    engine::log("gallery: no free name for the photo in \"%s\"", folder.c_str());
    return {};
}

}  // namespace

// Every request is journaled first, then handed to the platform, so the double and the real
// bridge leave the same trace.
void AdsBridge::setScreenName(const std::string& name) {
    journal("screen_name", {name});
    perform("screen_name", name);
}
void AdsBridge::showBanner(int position) {
    journal("show_banner", {std::to_string(position)});
    perform("show_banner", std::to_string(position));
}
void AdsBridge::hideBanner(int position) {
    journal("hide_banner", {std::to_string(position)});
    perform("hide_banner", std::to_string(position));
}
void AdsBridge::showBoxAd() {
    journal("show_box_ad", {});
    perform("show_box_ad", "");
}
void AdsBridge::hideBoxAd() {
    journal("hide_box_ad", {});
    perform("hide_box_ad", "");
}
void AdsBridge::showInterstitial() {
    journal("show_interstitial", {});
    perform("show_interstitial", "");
}
void AdsBridge::showPreloadedInterstitial() {
    journal("show_preloaded_interstitial", {});
    perform("show_preloaded_interstitial", "");
}
void AdsBridge::showChartboostInterstitial() {
    journal("show_chartboost_interstitial", {});
    perform("show_chartboost_interstitial", "");
}
void AdsBridge::showRewardedVideo(int ignored) {
    // Despite its name, the number is journaled and passed on.
    journal("show_rewarded_video", {std::to_string(ignored)});
    perform("show_rewarded_video", std::to_string(ignored));
}
void AdsBridge::saveToGallery(const std::string& fullPath) {
    journal("save_to_gallery", {fullPath});
    perform("save_to_gallery", fullPath);
}

AdsBridge& bridge() {
    return *current();
}

// Null brings back the desktop bridge. The old bridge is destroyed here, so a reference kept from
// an earlier bridge() call must not be used afterwards.
void setBridge(std::unique_ptr<AdsBridge> bridge) {
    current() = bridge ? std::move(bridge) : std::make_unique<DesktopBridge>();
}

WebPages& webPages() {
    static WebPages pages;
    return pages;
}

void DesktopBridge::perform(const std::string& call, const std::string& arg) {
    // The text must match the one saveToGallery passes, or the photo would be logged as a request
    // and not copied.
    if (call == "save_to_gallery") {
        const std::string saved = copyToPictures(arg);
        if (!saved.empty()) engine::log("gallery: saved \"%s\"", saved.c_str());
        return;
    }
    // No ads and no network on the desktop: the request is only logged.
    engine::log("ads bridge: %s%s%s", call.c_str(), arg.empty() ? "" : " ", arg.c_str());
}

}  // namespace platform
