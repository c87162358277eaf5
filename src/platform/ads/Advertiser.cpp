/*
 * Decides whether this network can show an ad and passes it to the shared stage under its own
 * name. Each show method checks hasAd() again, so calling one without asking first is harmless but
 * drops the callback.
 */
#include "platform/ads/Advertiser.h"

namespace cr {

bool Advertiser::hasAd(AdKind kind) const {
    const AdKindConfig& config = config_.kind(kind);
    if (!initialised_ || !config.served || !config.ready) {
        return false;
    }
    // A banner does not use the full-screen slot, so a busy stage does not block it.
    return kind == AdKind::Banner || !stage_.busy();
}

void Advertiser::showBanner(BannerPosition position, BannerType type) {
    if (hasAd(AdKind::Banner)) {
        stage_.showBanner({config_.name, position, type});
    }
}

void Advertiser::showInterstitial(InterstitialClosed closed) {
    if (!hasAd(AdKind::Interstitial)) {
        return;
    }
    stage_.present(AdKind::Interstitial, config_.name, config_.interstitial, true,
                   [closed = std::move(closed)](bool) {
                       // Calling an empty std::function throws, so the wrapper checks for one.
                       if (closed) {
                           closed();
                       }
                   });
}

void Advertiser::showRewardedVideo(RewardedCompletion completion) {
    if (!hasAd(AdKind::Rewarded)) {
        return;
    }
    stage_.present(AdKind::Rewarded, config_.name, config_.rewarded, config_.watchedToEnd,
                   [completion = std::move(completion)](bool completed) {
                       if (completion) {
                           completion(completed);
                       }
                   });
}

void Advertiser::initialise(std::optional<bool> consent) {
    initialised_ = true;
    // Consent is only stored; hasAd() does not consult it.
    consent_ = consent;
}

}  // namespace cr
