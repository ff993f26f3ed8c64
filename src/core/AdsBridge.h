// The ads, analytics and gallery bridge: requests the game makes, fire and forget.
// Every request is recorded in the platform journal under the names below.
#pragma once
#include <memory>
#include <string>

namespace core {

class AdsBridge {
public:
    virtual ~AdsBridge() = default;
    void setScreenName(const std::string& name);      // "screen_name"
    void showBanner(int position);                    // "show_banner"
    void hideBanner(int position);                    // "hide_banner"
    void showBoxAd();                                 // "show_box_ad"
    void hideBoxAd();                                 // "hide_box_ad"
    void showInterstitial();                          // "show_interstitial"
    void showPreloadedInterstitial();                 // "show_preloaded_interstitial"
    void showChartboostInterstitial();                // "show_chartboost_interstitial"
    void showRewardedVideo(int ignored);              // "show_rewarded_video"
    void saveToGallery(const std::string& fullPath);  // "save_to_gallery"

protected:
    // What the platform actually does with a request, after it has been journaled.
    virtual void perform(const std::string& call, const std::string& arg) = 0;
};

// The bridge in use: the recording double until the host installs its own.
AdsBridge& bridge();
void setBridge(std::unique_ptr<AdsBridge> bridge);

// Records only: the double used by tests and headless dumps.
class RecordingBridge : public AdsBridge {
protected:
    void perform(const std::string&, const std::string&) override {}
};

}  // namespace core
