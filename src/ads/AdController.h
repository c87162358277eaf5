#pragma once
// The scene's one door to the ad platform: a banner when the scene starts, interstitials and
// video ads at the game's fixed moments. It keeps no state; every decision is the platform's
// answer at the moment of the call, and every call returns at once.
// The video-ad chain tries the second interstitial advertiser, then a rewarded video, then
// any interstitial. The game's own rule: with fewer than two interstitial advertisers, or
// before the platform is initialised, the chain shows nothing and returns normally.
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

namespace cr {

class AdPlatform;

class AdController : public Behaviour {
public:
    void start() override;

    void showBanner();
    void showInterstitial();
    void showVideoAd();
    void showChainInterstitial();
    void showRewardAd();
    // Called by the platform when an ad from the chain has closed; debug log lines only.
    void InterstitialClosed();
    void CompleteMethod(bool completed);

    static void describe(Describe<AdController>& d) {
        d.operation("showBanner", &AdController::showBanner)
            .operation("showInterstitial", &AdController::showInterstitial)
            .operation("showVideoAd", &AdController::showVideoAd)
            .operation("showChainInterstitial", &AdController::showChainInterstitial)
            .operation("showRewardAd", &AdController::showRewardAd)
            .operation("InterstitialClosed", &AdController::InterstitialClosed)
            .operation("CompleteMethod", &AdController::CompleteMethod);
    }

private:
    AdPlatform& platform() const;
    // The callbacks hold a handle: an ad may still be up when the scene changes.
    void showRewardedVideoWithCompletion(AdPlatform& ads);
};

}  // namespace cr
