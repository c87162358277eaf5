#pragma once
// The ad service for the whole run: simulated advertisers in mediation order, the user's
// consent, and the ads on screen.
// Guarantees: nothing is available and nothing shows before initialise(); every callback runs
// once, from a later frame's start, never inside the call that asked for the ad; ads count
// real time, so they run out while the game is paused; a bad advertiser file leaves a
// logged error and a platform without advertisers, never a failed start.
// Algorithm: each kind asks its advertisers in order and takes the first one with an ad ready.
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/ads/AdConfig.h"
#include "platform/ads/AdStage.h"
#include "platform/ads/Advertiser.h"
#include "platform/core/Engine.h"

namespace cr {

class Log;
class SettingsStore;

class AdPlatform : public EngineService {
public:
    // The stored decision: 1 accepted, 2 denied, absent while the user has not answered.
    static constexpr std::string_view kConsentKey = "UserConsent";
    static constexpr int kConsentAccepted = 1;
    static constexpr int kConsentDenied = 2;

    // Reads the advertisers from `configFile` (the game's content/ads.json).
    AdPlatform(SettingsStore& store, Log& log, const std::filesystem::path& configFile);
    AdPlatform(SettingsStore& store, Log& log, AdConfig config);
    AdPlatform(const AdPlatform&) = delete;
    AdPlatform& operator=(const AdPlatform&) = delete;

    bool consentRecorded() const;
    // The stored decision; none when absent or not one of the two known values.
    std::optional<bool> recordedConsent() const;
    void recordConsent(bool accept);
    // Sets the advertisers up with the recorded consent; later calls do nothing.
    void initialise();
    bool initialised() const { return initialised_; }
    bool debugMode() const { return debug_; }

    bool isBannerAvailable() const;
    void showBanner(BannerPosition position, BannerType type);
    bool isRewardedVideoAvailable() const;
    void showRewardedVideo(RewardedCompletion completion);
    bool isInterstitialAvailable() const;
    // From the first advertiser in order with one ready; nothing when none has one.
    void showInterstitial(InterstitialClosed closed = {});

    // Every advertiser that serves the kind, in mediation order.
    std::vector<Advertiser*> interstitialAdvertisers() const;
    std::vector<Advertiser*> advertisers(AdKind kind) const;
    Advertiser* advertiser(std::string_view name) const;

    // What a window draws, and its close button.
    std::optional<AdOverlay> overlay() const { return stage_.overlay(); }
    const std::optional<BannerState>& banner() const { return stage_.banner(); }
    bool closeCurrent() { return stage_.closeCurrent(); }
    const std::vector<ShownAd>& history() const { return stage_.history(); }
    int shownCount(AdKind kind) const;

    void beginFrame(Engine& engine) override;
    void shutdown(Engine& engine) override;

private:
    Advertiser* firstWithAd(AdKind kind) const;

    SettingsStore& store_;
    Log& log_;
    bool debug_ = false;
    bool initialised_ = false;
    AdStage stage_;
    std::vector<std::unique_ptr<Advertiser>> advertisers_;
};

}  // namespace cr
