// Callbacks from the platform side of the ads bridge and from the video player.
#pragma once
#include <string>

namespace app {

void scaleUpView(float ratio);
void scaleDownView();
void admobReward();
void admobInterstitialPreloaded();
void admobShowUnityVideo();
void adcolonyVideoViewed(bool viewed);
void chartboostInterstitialPreloaded();
void unityRewardFailed();
void unityBannerTest();
void videoFinished();
void unityRewardGranted();
void vungleVideoViewed();
void chartboostVideoViewed();

// A banner's ratio: finite, from 0.5 to 2. Others are refused with one log line.
bool isValidScaleRatio(float ratio);

// Whether `name` is a callback and `arg` fits it; `why` says what is wrong otherwise.
bool checkCallback(const std::string& name, const std::string& arg, std::string& why);

// By the names of the QA script's `callback NAME [ARG]` ("scale_up_view", …).
// Returns false for an unknown name or a missing/bad argument (and does nothing).
bool invokeCallback(const std::string& name, const std::string& arg);

}  // namespace app
