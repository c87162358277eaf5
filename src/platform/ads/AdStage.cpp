/*
 * Keeps the clock of the one full-screen ad and turns its end into a queued callback. present()
 * fills the single slot, and advance() or closeCurrent() empties it through close(), which queues
 * the ending until takeEnded() collects it. The banner lives apart from this: it has no clock and
 * stays until another replaces it.
 */
#include "platform/ads/AdStage.h"

#include "platform/core/Log.h"

namespace cr {

namespace {
// Float frame times summed over a long ad must not leave it a hair short of its end.
constexpr double kEndSlack = 1e-6;
}  // namespace

bool AdStage::present(AdKind kind, const std::string& advertiser, const AdKindConfig& config,
                      bool completesAtEnd, AdEnded ended) {
    // A refused ad leaves no history entry, and its callback is dropped unrun.
    if (current_) {
        return false;
    }
    Running running;
    running.overlay.kind = kind;
    running.overlay.advertiser = advertiser;
    running.secondsLeft = config.seconds;
    running.closableAfter = config.closableAfter;
    running.completesAtEnd = completesAtEnd;
    running.ended = std::move(ended);
    current_ = std::move(running);
    history_.push_back({kind, advertiser});
    if (debug_) {
        log_.info("ads: " + advertiser + " " + adKindName(kind) + " on screen for " +
                  std::to_string(config.seconds) + " s");
    }
    return true;
}

void AdStage::showBanner(BannerState banner) {
    history_.push_back({AdKind::Banner, banner.advertiser});
    if (debug_) {
        log_.info("ads: " + banner.advertiser + " banner on screen");
    }
    banner_ = std::move(banner);
}

void AdStage::advance(double seconds) {
    if (!current_) {
        return;
    }
    current_->elapsed += seconds;
    current_->secondsLeft -= seconds;
    if (current_->secondsLeft <= kEndSlack) {
        // Only this path can report completion, and only if the ad was presented with
        // completesAtEnd; the close button passes false.
        close(current_->completesAtEnd);
    }
}

bool AdStage::closeCurrent() {
    // The slack counts here too: with closableAfter 5, an elapsed time of 4.9999999 is enough.
    if (!current_ || current_->elapsed + kEndSlack < current_->closableAfter) {
        return false;
    }
    close(false);
    return true;
}

void AdStage::close(bool completed) {
    Running ending = std::move(*current_);
    // The slot is freed here, before the callback runs, so that callback can present the next ad.
    current_.reset();
    if (debug_) {
        log_.info("ads: " + ending.overlay.advertiser + " " + adKindName(ending.overlay.kind) +
                  (completed ? " ran to its end" : " closed"));
    }
    if (ending.ended) {
        ended_.push_back([ended = std::move(ending.ended), completed] { ended(completed); });
    }
}

std::vector<std::function<void()>> AdStage::takeEnded() {
    std::vector<std::function<void()>> due;
    due.swap(ended_);
    return due;
}

void AdStage::clear() {
    // The banner and the history are kept.
    current_.reset();
    ended_.clear();
}

std::optional<AdOverlay> AdStage::overlay() const {
    if (!current_) {
        return std::nullopt;
    }
    AdOverlay overlay = current_->overlay;
    overlay.secondsLeft = current_->secondsLeft > 0 ? current_->secondsLeft : 0;
    // Same test as in closeCurrent(), so the button is shown as enabled exactly when a press would
    // work.
    overlay.closeEnabled = current_->elapsed + kEndSlack >= current_->closableAfter;
    return overlay;
}

}  // namespace cr
