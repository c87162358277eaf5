#pragma once
// The simulated advertisers as the content file describes them. A file is taken whole or
// rejected whole, with a message naming the file and the entry that is wrong.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace cr {

enum class AdKind { Banner, Interstitial, Rewarded };

const char* adKindName(AdKind kind);

// How one advertiser serves one ad kind.
struct AdKindConfig {
    bool served = false;
    bool ready = true;
    // How long a full-screen ad runs before it closes itself, in real (unscaled) seconds.
    double seconds = 0;
    // When the close button comes on, in seconds after the ad appeared.
    double closableAfter = 0;
};

struct AdvertiserConfig {
    std::string name;
    AdKindConfig banner;
    AdKindConfig interstitial;
    AdKindConfig rewarded;
    // Whether the simulated viewer stays to the end of a rewarded video.
    bool watchedToEnd = true;

    const AdKindConfig& kind(AdKind kind) const;
    AdKindConfig& kind(AdKind kind);
};

struct AdConfig {
    bool debug = false;
    std::vector<AdvertiserConfig> advertisers;  // in mediation order, for every kind
};

struct AdConfigResult {
    AdConfig config;
    std::string error;  // empty when the file was taken
    bool ok() const { return error.empty(); }
};

AdConfigResult parseAdConfig(std::string_view text, std::string_view sourceName);
AdConfigResult loadAdConfig(const std::filesystem::path& file);

}  // namespace cr
