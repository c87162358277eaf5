#pragma once
// The screen space that ads take: at most one full-screen ad at a time, plus the banner.
// A full-screen ad counts down in real time and closes itself when it runs out, or earlier
// through its close button; its end is queued and handed out by takeEnded(), never inside
// the call that showed or closed it.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/AdConfig.h"

namespace cr {

class Log;

enum class BannerPosition { Bottom, Top };
enum class BannerType { Standard, Smart };

struct BannerState {
    std::string advertiser;
    BannerPosition position = BannerPosition::Bottom;
    BannerType type = BannerType::Standard;
};

// A full-screen ad as a window draws it: who, how long until it closes itself, and whether
// the close button may be pressed yet.
struct AdOverlay {
    AdKind kind = AdKind::Interstitial;
    std::string advertiser;
    double secondsLeft = 0;
    bool closeEnabled = false;
};

struct ShownAd {
    AdKind kind = AdKind::Interstitial;
    std::string advertiser;
};

// Runs when a full-screen ad has closed: true when it ran to its end and the viewer stayed.
using AdEnded = std::function<void(bool completed)>;

class AdStage {
public:
    AdStage(Log& log, bool debug) : log_(log), debug_(debug) {}

    bool busy() const { return current_.has_value(); }
    // Ignored (false) while another full-screen ad is on screen.
    bool present(AdKind kind, const std::string& advertiser, const AdKindConfig& config,
                 bool completesAtEnd, AdEnded ended);
    void showBanner(BannerState banner);

    // Real seconds since the last call; an ad that runs out closes.
    void advance(double seconds);
    // The close button; false when nothing is showing or the button is not on yet.
    bool closeCurrent();
    // What closed since the last call, in closing order, ready to run.
    std::vector<std::function<void()>> takeEnded();
    // Drops whatever is queued, for a run that is ending.
    void clear();

    std::optional<AdOverlay> overlay() const;
    const std::optional<BannerState>& banner() const { return banner_; }
    // Every ad put on screen, oldest first.
    const std::vector<ShownAd>& history() const { return history_; }

private:
    struct Running {
        AdOverlay overlay;
        double secondsLeft = 0;
        double closableAfter = 0;
        double elapsed = 0;
        bool completesAtEnd = false;
        AdEnded ended;
    };
    void close(bool completed);

    Log& log_;
    bool debug_;
    std::optional<Running> current_;
    std::optional<BannerState> banner_;
    std::vector<std::function<void()>> ended_;
    std::vector<ShownAd> history_;
};

}  // namespace cr
