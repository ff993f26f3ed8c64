#include "app/BridgeCallbacks.h"

#include <charconv>
#include <cmath>

#include "core/PersistedKeys.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Store.h"
#include "core/AdsBridge.h"

namespace app {

namespace {

// The banner grows or shrinks the running scene about its anchor (top centre on the menus).
void scaleRunningScene(float ratio) {
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    if (!scene) return;
    scene->stopAllActions();
    scene->runAction(engine::ScaleTo::create(0.5f, 1.0f, ratio));
}

bool parseFloat(const std::string& text, float& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

bool parseBool(const std::string& text, bool& out) {
    if (text == "true" || text == "1") return out = true, true;
    if (text == "false" || text == "0") return out = false, true;
    return false;
}

}  // namespace

void scaleUpView(float ratio) {
    // A ratio of zero, below zero or not a number would be stored and flatten every later
    // scene to nothing, so such a call is refused.
    if (!std::isfinite(ratio) || ratio <= 0) {
        engine::log("bridge: scale up view ignored, bad ratio %g", double(ratio));
        return;
    }
    scaleRunningScene(ratio);
    auto& store = engine::Store::getInstance();
    store.setFloatForKey(core::keys::AD_SCALE_RATIO, ratio);
    store.flush();
}

void scaleDownView() {
    scaleRunningScene(1.0f);
}

void admobReward() {
    auto& store = engine::Store::getInstance();
    if (!store.getBoolForKey(core::keys::IS_REQUESTED_HINT)) return;
    store.setBoolForKey(core::keys::IS_REQUESTED_HINT, false);
    store.setIntegerForKey(core::keys::TOTAL_HINT, store.getIntegerForKey(core::keys::TOTAL_HINT) + 1);
    store.flush();
}

void admobInterstitialPreloaded() {
    core::bridge().showPreloadedInterstitial();
}

void admobShowUnityVideo() {
    core::bridge().showRewardedVideo(0);
}

void adcolonyVideoViewed(bool viewed) {
    if (!viewed) core::bridge().showInterstitial();
}

void chartboostInterstitialPreloaded() {
    core::bridge().showChartboostInterstitial();
}

void unityRewardFailed() {
    engine::Platform::messageBox("Video not available, Please try after some time", "Alert");
}

void unityBannerTest() {
    engine::Platform::messageBox("banner ad not load", "Alert");
}

void videoFinished() {
    engine::Audio::getInstance().playBackgroundMusic("bg_new.mp3", true);
}

void unityRewardGranted() {}

void vungleVideoViewed() {}

void chartboostVideoViewed() {}

bool invokeCallback(const std::string& name, const std::string& arg) {
    if (name == "scale_up_view") {
        float ratio = 0;
        if (!parseFloat(arg, ratio) || ratio <= 0) return false;
        scaleUpView(ratio);
        return true;
    }
    if (name == "adcolony_video_viewed") {
        bool viewed = false;
        if (!parseBool(arg, viewed)) return false;
        adcolonyVideoViewed(viewed);
        return true;
    }
    static const std::pair<const char*, void (*)()> plain[] = {
        {"scale_down_view", scaleDownView},
        {"admob_reward", admobReward},
        {"admob_interstitial_preloaded", admobInterstitialPreloaded},
        {"admob_show_unity_video", admobShowUnityVideo},
        {"chartboost_interstitial_preloaded", chartboostInterstitialPreloaded},
        {"unity_reward_failed", unityRewardFailed},
        {"unity_banner_test", unityBannerTest},
        {"video_finished", videoFinished},
        {"unity_reward_granted", unityRewardGranted},
        {"vungle_video_viewed", vungleVideoViewed},
        {"chartboost_video_viewed", chartboostVideoViewed},
    };
    for (const auto& [callbackName, callback] : plain) {
        if (name != callbackName) continue;
        // These take no argument; one given is a mistake in the caller's script.
        if (!arg.empty()) return false;
        callback();
        return true;
    }
    return false;
}

}  // namespace app
