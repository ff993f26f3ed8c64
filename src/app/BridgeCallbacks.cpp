/*
 * Turns reports from the ad side and the video player into effects in the game: the running scene
 * is rescaled, a hint is credited, another ad is requested through core::bridge(), a message box
 * opens or the music starts. A call by name goes through invokeCallback, which has checkCallback
 * find the name in the CALLBACKS table and test the argument before anything runs. What must
 * outlive the call, the banner ratio and the hint request with its total, is kept in engine::Store
 * and flushed at once.
 */
#include "app/BridgeCallbacks.h"

#include <cmath>

#include "core/AdsBridge.h"
#include "core/PersistedKeys.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Numbers.h"
#include "engine/Platform.h"
#include "engine/Store.h"

namespace app {

namespace {

// The banner grows or shrinks the running scene about its anchor (top centre on the menus).
void scaleRunningScene(float ratio) {
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    if (!scene) return;
    // A scale still running from an earlier banner would otherwise go on writing the same property
    // as the new one. This also ends other actions run on the scene node itself.
    scene->stopAllActions();
    // The width stays at 1 and only the height changes: a ratio of 0.85 ends at 85% height after
    // half a second.
    scene->runAction(engine::ScaleTo::create(0.5f, 1.0f, ratio));
}

bool parseFloat(const std::string& text, float& out) {
    return engine::parseDecimal(text, out);
}

bool parseBool(const std::string& text, bool& out) {
    // The comma expression sets `out` and then returns true for "parsed", so a parsed false still
    // counts as success. The match is exact: "True" is refused and leaves `out` alone.
    if (text == "true" || text == "1") return out = true, true;
    if (text == "false" || text == "0") return out = false, true;
    return false;
}

}  // namespace

void scaleUpView(float ratio) {
    // A bad ratio would be stored and squeeze every later scene, so such a call is refused.
    if (!isValidScaleRatio(ratio)) {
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
    // A reward counts only against an open request. The flag is cleared in the same flush as the
    // increment, so with a total of 3 the first call gives 4 and a second call for that request
    // changes nothing.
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
    // A video that was not viewed is followed by an interstitial; a viewed one needs nothing more.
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

namespace {

// A ratio outside this range is no banner's: below it the game would shrink to nothing (and
// stay so, since the ratio is stored), above it every scene would overflow the screen.
constexpr float MIN_SCALE_RATIO = 0.5f, MAX_SCALE_RATIO = 2.0f;

enum class Argument { None, Ratio, Bool };

// `plain` is set for entries without an argument and null for the others, which invokeCallback
// calls by hand.
struct CallbackEntry {
    const char* name;
    Argument argument;
    void (*plain)();
};

// Ratio and Bool lead to one fixed function each in invokeCallback, so a second callback of either
// kind needs a change there as well as a row here.
constexpr CallbackEntry CALLBACKS[] = {
    {"scale_up_view", Argument::Ratio, nullptr},
    {"scale_down_view", Argument::None, scaleDownView},
    {"admob_reward", Argument::None, admobReward},
    {"admob_interstitial_preloaded", Argument::None, admobInterstitialPreloaded},
    {"admob_show_unity_video", Argument::None, admobShowUnityVideo},
    {"adcolony_video_viewed", Argument::Bool, nullptr},
    {"chartboost_interstitial_preloaded", Argument::None, chartboostInterstitialPreloaded},
    {"unity_reward_failed", Argument::None, unityRewardFailed},
    {"unity_banner_test", Argument::None, unityBannerTest},
    {"video_finished", Argument::None, videoFinished},
    {"unity_reward_granted", Argument::None, unityRewardGranted},
    {"vungle_video_viewed", Argument::None, vungleVideoViewed},
    {"chartboost_video_viewed", Argument::None, chartboostVideoViewed},
};

const CallbackEntry* findCallback(const std::string& name) {
    for (const CallbackEntry& entry : CALLBACKS)
        if (name == entry.name) return &entry;
    return nullptr;
}

}  // namespace

bool isValidScaleRatio(float ratio) {
    // Both bounds are included: 0.5 and 2 pass, 2.1 does not.
    return std::isfinite(ratio) && ratio >= MIN_SCALE_RATIO && ratio <= MAX_SCALE_RATIO;
}

// `why` must come in empty, because the result is read from it and it is not cleared here.
bool checkCallback(const std::string& name, const std::string& arg, std::string& why) {
    const CallbackEntry* entry = findCallback(name);
    if (!entry) {
        why = "unknown callback";
        return false;
    }
    float ratio = 0;
    bool flag = false;
    switch (entry->argument) {
        case Argument::None:
            // These take no argument; one given is a mistake in the caller's script.
            if (!arg.empty()) why = "takes no argument";
            break;
        case Argument::Ratio:
            // The range is tested only once the text has parsed, so "3" is a number but still
            // refused.
            if (!parseFloat(arg, ratio) || !isValidScaleRatio(ratio)) why = "needs a ratio from 0.5 to 2";
            break;
        case Argument::Bool:
            if (!parseBool(arg, flag)) why = "needs true or false";
            break;
    }
    return why.empty();
}

bool invokeCallback(const std::string& name, const std::string& arg) {
    std::string why;
    if (!checkCallback(name, arg, why)) return false;
    // Cannot be null here, since checkCallback refuses unknown names.
    const CallbackEntry& entry = *findCallback(name);
    float ratio = 0;
    bool flag = false;
    switch (entry.argument) {
        case Argument::None:
            entry.plain();
            break;
        case Argument::Ratio:
            // The result needs no test: checkCallback has just parsed the same text.
            parseFloat(arg, ratio);
            scaleUpView(ratio);
            break;
        case Argument::Bool:
            parseBool(arg, flag);
            adcolonyVideoViewed(flag);
            break;
    }
    return true;
}

}  // namespace app
