/*
 * Passes the game's ad moments on to the engine's AdPlatform, which is looked up anew for each
 * request. The scene's start leads to the banner, and a video request runs the chain. The chain
 * and the reward entry share one helper for rewarded videos. Closing callbacks come back to this
 * component through a handle and end in debug lines.
 */
#include "ads/AdController.h"

#include <vector>

#include "platform/ads/AdPlatform.h"
#include "platform/core/Engine.h"

namespace cr {

AdPlatform& AdController::platform() const {
    return engine().get<AdPlatform>();
}

void AdController::start() {
    showBanner();
}

void AdController::showBanner() {
    AdPlatform& ads = platform();
    if (ads.isBannerAvailable()) {
        ads.showBanner(BannerPosition::Bottom, BannerType::Smart);
    }
}

void AdController::showInterstitial() {
    platform().showInterstitial();
}

void AdController::showVideoAd() {
    showChainInterstitial();
}

void AdController::showChainInterstitial() {
    AdPlatform& ads = platform();
    if (!ads.initialised()) {
        return;
    }
    // The size check must stay ahead of the reads of interstitials[1]: with one advertiser the
    // only valid index is 0.
    std::vector<Advertiser*> interstitials = ads.interstitialAdvertisers();
    if (interstitials.size() < 2) {
        return;
    }
    if (interstitials[1]->isInterstitialAvailable()) {
        Handle<AdController> self(this);
        interstitials[1]->showInterstitial([self] {
            if (AdController* controller = self.get()) {
                controller->InterstitialClosed();
            }
        });
        return;
    }
    // Reached only when the second advertiser has nothing ready; a rewarded video shown here ends
    // in CompleteMethod, not InterstitialClosed.
    if (ads.isRewardedVideoAvailable()) {
        showRewardedVideoWithCompletion(ads);
        return;
    }
    // The last resort goes out without an availability check or a closing callback.
    showInterstitial();
}

void AdController::showRewardAd() {
    AdPlatform& ads = platform();
    if (ads.isRewardedVideoAvailable()) {
        showRewardedVideoWithCompletion(ads);
    }
}

void AdController::showRewardedVideoWithCompletion(AdPlatform& ads) {
    Handle<AdController> self(this);
    ads.showRewardedVideo([self](bool completed) {
        if (AdController* controller = self.get()) {
            controller->CompleteMethod(completed);
        }
    });
}

void AdController::InterstitialClosed() {
    if (platform().debugMode()) {
        engine().log().debug("Interstitial closed -> Resume Game ");
    }
}

void AdController::CompleteMethod(bool completed) {
    if (platform().debugMode()) {
        engine().log().debug(completed ? "Completed True" : "Completed False");
    }
}

}  // namespace cr
