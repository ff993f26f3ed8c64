/*
 * Writes each ads, analytics and gallery request to the platform journal and passes it on to the
 * installed bridge. The public methods are not virtual, so a bridge supplies just perform() and
 * cannot skip the journal entry. Callers reach the installed object through bridge(), and
 * setBridge() swaps it.
 */
#include "core/AdsBridge.h"

#include "engine/Platform.h"

namespace core {

namespace {

void journal(const std::string& call, std::vector<std::string> args) {
    engine::PlatformJournal::getInstance().record(call, std::move(args));
}

// Built on first use and never left null, so bridge() can dereference it without a test.
std::unique_ptr<AdsBridge>& current() {
    static std::unique_ptr<AdsBridge> bridge = std::make_unique<RecordingBridge>();
    return bridge;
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
    // A request without a value has no arguments in the journal but an empty string in perform().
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
    journal("show_rewarded_video", {std::to_string(ignored)});
    perform("show_rewarded_video", std::to_string(ignored));
}
void AdsBridge::saveToGallery(const std::string& fullPath) {
    journal("save_to_gallery", {fullPath});
    perform("save_to_gallery", fullPath);
}

// The reference is good until the next setBridge(), which destroys the old object; fetch it anew
// for each use.
AdsBridge& bridge() {
    return *current();
}

void setBridge(std::unique_ptr<AdsBridge> bridge) {
    // Null brings the recording double back.
    current() = bridge ? std::move(bridge) : std::make_unique<RecordingBridge>();
}

}  // namespace core
