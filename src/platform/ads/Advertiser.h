#pragma once
// One simulated ad network. It has an ad of a kind when it serves that kind, the ad is ready,
// the platform has set it up, and (for full-screen kinds) the screen is free.
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/ads/AdConfig.h"
#include "platform/ads/AdStage.h"

namespace cr {

using InterstitialClosed = std::function<void()>;
using RewardedCompletion = std::function<void(bool completed)>;

class Advertiser {
public:
    Advertiser(AdvertiserConfig config, AdStage& stage)
        : config_(std::move(config)), stage_(stage) {}
    Advertiser(const Advertiser&) = delete;
    Advertiser& operator=(const Advertiser&) = delete;

    const std::string& name() const { return config_.name; }
    bool serves(AdKind kind) const { return config_.kind(kind).served; }
    bool hasAd(AdKind kind) const;

    bool isBannerAvailable() const { return hasAd(AdKind::Banner); }
    bool isInterstitialAvailable() const { return hasAd(AdKind::Interstitial); }
    bool isRewardedVideoAvailable() const { return hasAd(AdKind::Rewarded); }

    // Each does nothing when no such ad is available. `closed` runs once, on a later frame,
    // after the interstitial has closed; an empty one is allowed.
    void showBanner(BannerPosition position, BannerType type);
    void showInterstitial(InterstitialClosed closed);
    // `completion` runs once, on a later frame: true when the video was watched to its end.
    void showRewardedVideo(RewardedCompletion completion);

    // The simulation's stand-in for an ad loading or being used up.
    void setReady(AdKind kind, bool ready) { config_.kind(kind).ready = ready; }

    bool initialised() const { return initialised_; }
    // What the platform passed on; none while the user has not answered.
    std::optional<bool> consent() const { return consent_; }

    // Driven by the platform.
    void initialise(std::optional<bool> consent);
    void setConsent(bool accepted) { consent_ = accepted; }

private:
    AdvertiserConfig config_;
    AdStage& stage_;
    bool initialised_ = false;
    std::optional<bool> consent_;
};

}  // namespace cr
