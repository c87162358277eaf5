/*
 * Routes each ad request to an advertiser and carries the endings of full-screen ads back to the
 * game. A request goes to the first advertiser in list order that has an ad, and that advertiser
 * puts it on the one stage they all share. Once per frame beginFrame() moves the stage's clock on
 * and then runs the callbacks of ads that have closed. initialise() has to come first, since no
 * advertiser offers an ad until it has run.
 */
#include "platform/ads/AdPlatform.h"

#include <algorithm>
#include <exception>

#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"

namespace cr {

namespace {

AdConfig loadOrLog(const std::filesystem::path& file, Log& log) {
    AdConfigResult result = loadAdConfig(file);
    if (!result.ok()) {
        log.error(result.error + "; ads are off for this run");
    }
    // A member of a local is not moved implicitly on return, so without std::move the whole
    // advertiser list would be copied.
    return std::move(result.config);
}

}  // namespace

AdPlatform::AdPlatform(SettingsStore& store, Log& log, const std::filesystem::path& configFile)
    : AdPlatform(store, log, loadOrLog(configFile, log)) {}

AdPlatform::AdPlatform(SettingsStore& store, Log& log, AdConfig config)
    : store_(store), log_(log), debug_(config.debug), stage_(log, config.debug) {
    for (AdvertiserConfig& advertiser : config.advertisers) {
        // The advertisers keep a reference to stage_, which is declared before advertisers_ and so
        // is built first and destroyed last. Holding them by pointer also keeps their addresses
        // fixed while the vector grows.
        advertisers_.push_back(std::make_unique<Advertiser>(std::move(advertiser), stage_));
    }
}

bool AdPlatform::consentRecorded() const {
    // Tests only that the key exists: a stored 3 counts as recorded here, while recordedConsent()
    // gives none for it.
    return store_.hasKey(kConsentKey);
}

std::optional<bool> AdPlatform::recordedConsent() const {
    switch (store_.getInt(kConsentKey, 0)) {
        case kConsentAccepted:
            return true;
        case kConsentDenied:
            return false;
        default:
            return std::nullopt;
    }
}

void AdPlatform::recordConsent(bool accept) {
    store_.setInt(kConsentKey, accept ? kConsentAccepted : kConsentDenied);
    // Before initialise() storing is enough, because initialise() reads the decision back from the
    // store; afterwards the advertisers hold their own copies and must be told.
    if (!initialised_) {
        return;
    }
    for (auto& advertiser : advertisers_) {
        advertiser->setConsent(accept);
    }
}

void AdPlatform::initialise() {
    if (initialised_) {
        return;
    }
    initialised_ = true;
    std::optional<bool> consent = recordedConsent();
    for (auto& advertiser : advertisers_) {
        advertiser->initialise(consent);
    }
    if (debug_) {
        log_.info("ads: initialised with " + std::to_string(advertisers_.size()) +
                  " advertisers, consent " +
                  (consent ? (*consent ? "accepted" : "denied") : "not given"));
    }
}

// The platform keeps ownership of the result. While a full-screen ad is up this returns null for
// both full-screen kinds, whichever advertiser is showing it.
Advertiser* AdPlatform::firstWithAd(AdKind kind) const {
    for (const auto& advertiser : advertisers_) {
        if (advertiser->hasAd(kind)) {
            return advertiser.get();
        }
    }
    return nullptr;
}

bool AdPlatform::isBannerAvailable() const {
    return firstWithAd(AdKind::Banner) != nullptr;
}

void AdPlatform::showBanner(BannerPosition position, BannerType type) {
    if (Advertiser* advertiser = firstWithAd(AdKind::Banner)) {
        advertiser->showBanner(position, type);
    }
}

bool AdPlatform::isRewardedVideoAvailable() const {
    return firstWithAd(AdKind::Rewarded) != nullptr;
}

void AdPlatform::showRewardedVideo(RewardedCompletion completion) {
    // With no ad ready the completion is dropped unrun, so a caller that waits for it must check
    // isRewardedVideoAvailable() first.
    if (Advertiser* advertiser = firstWithAd(AdKind::Rewarded)) {
        advertiser->showRewardedVideo(std::move(completion));
    }
}

bool AdPlatform::isInterstitialAvailable() const {
    return firstWithAd(AdKind::Interstitial) != nullptr;
}

void AdPlatform::showInterstitial(InterstitialClosed closed) {
    if (Advertiser* advertiser = firstWithAd(AdKind::Interstitial)) {
        advertiser->showInterstitial(std::move(closed));
    }
}

std::vector<Advertiser*> AdPlatform::interstitialAdvertisers() const {
    return advertisers(AdKind::Interstitial);
}

std::vector<Advertiser*> AdPlatform::advertisers(AdKind kind) const {
    std::vector<Advertiser*> serving;
    for (const auto& advertiser : advertisers_) {
        // Looks at the configuration alone, so advertisers are listed even before initialise() or
        // with no ad ready.
        if (advertiser->serves(kind)) {
            serving.push_back(advertiser.get());
        }
    }
    return serving;
}

Advertiser* AdPlatform::advertiser(std::string_view name) const {
    for (const auto& advertiser : advertisers_) {
        if (advertiser->name() == name) {
            return advertiser.get();
        }
    }
    return nullptr;
}

int AdPlatform::shownCount(AdKind kind) const {
    return static_cast<int>(std::count_if(stage_.history().begin(), stage_.history().end(),
                                          [kind](const ShownAd& ad) { return ad.kind == kind; }));
}

void AdPlatform::beginFrame(Engine& engine) {
    stage_.advance(engine.time().unscaledFrameSeconds());
    // takeEnded() hands over a separate list, so a callback may show another ad without disturbing
    // this loop. The stage has already advanced, so that new ad loses no time before the next
    // frame.
    for (auto& ended : stage_.takeEnded()) {
        // A callback is game code; its failure must not stop the frame.
        try {
            ended();
        } catch (const std::exception& e) {
            log_.error(std::string("ads: a closed-ad callback failed: ") + e.what());
        } catch (...) {
            log_.error("ads: a closed-ad callback failed");
        }
    }
}

void AdPlatform::shutdown(Engine&) {
    // The scenes are gone; nobody is left to hear about an ad closing.
    stage_.clear();
}

}  // namespace cr
