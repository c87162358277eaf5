/*
 * Turns a quality level into drawing numbers, and for the automatic level picks the render scale
 * from measured frame times. Each counted frame goes through `frame`, which keeps a short history,
 * averages it over one and three seconds and moves `step_` by at most one. `detail` reads `step_`
 * afresh on each call, so a caller asks for it again once `frame` returns true.
 */
#include "platform/render/GraphicsQuality.h"

#include <algorithm>
#include <iterator>

namespace cr {

// The upper bound leans on Automatic being the last enumerator and the values running from 0
// without gaps.
std::optional<GraphicsLevel> graphicsLevelFromStored(int stored) {
    if (stored < 0 || stored > static_cast<int>(GraphicsLevel::Automatic)) {
        return std::nullopt;
    }
    return static_cast<GraphicsLevel>(stored);
}

std::string_view graphicsLevelName(GraphicsLevel level) {
    switch (level) {
        case GraphicsLevel::Low:
            return "low";
        case GraphicsLevel::Medium:
            return "medium";
        case GraphicsLevel::High:
            return "high";
        case GraphicsLevel::Automatic:
            break;
    }
    return "automatic";
}

GraphicsDetail graphicsDetail(GraphicsLevel level) {
    switch (level) {
        case GraphicsLevel::Low:
            return {0.5f, 512, 0.5f};
        case GraphicsLevel::High:
            return {1.0f, 1024, 1.0f};
        case GraphicsLevel::Medium:
        case GraphicsLevel::Automatic:
            break;
    }
    return {0.75f, 1024, 0.75f};
}

QualityGovernor::QualityGovernor(GraphicsLevel level) : level_(level) {}

GraphicsDetail QualityGovernor::detail() const {
    GraphicsDetail d = graphicsDetail(level_);
    if (level_ == GraphicsLevel::Automatic) {
        // Starts from medium's numbers, so steps above the start raise the scale alone: at step 4
        // it is 1.0 with effects still at 0.75.
        d.renderScale = kScales[step_];
        // Below medium's scale the shadows and effects come down with it.
        if (step_ < kStartStep) {
            d.shadowMapSize = graphicsDetail(GraphicsLevel::Low).shadowMapSize;
            d.effectDensity = graphicsDetail(GraphicsLevel::Low).effectDensity;
        }
    }
    return d;
}

// Walks back from the newest frame until `span` is covered. The -1 for too short a history is no
// frame time, so callers must rule it out before testing for "shorter than".
double QualityGovernor::averageOver(double span) const {
    double sum = 0;
    std::size_t count = 0;
    for (auto it = recent_.rbegin(); it != recent_.rend() && sum < span; ++it) {
        sum += *it;
        ++count;
    }
    if (sum < span || count == 0) {
        return -1;  // not that long measured yet
    }
    return sum / static_cast<double>(count);
}

bool QualityGovernor::frame(double seconds) {
    if (level_ != GraphicsLevel::Automatic || seconds <= 0 || seconds >= kHitch) {
        return false;
    }
    recent_.push_back(seconds);
    recentSum_ += seconds;
    sinceChange_ += seconds;
    // Drops old frames only while the rest still cover three seconds, or the long average could
    // never be taken.
    while (recentSum_ - recent_.front() >= kRaiseAfter) {
        recentSum_ -= recent_.front();
        recent_.pop_front();
    }
    if (sinceChange_ < kSettle) {
        return false;
    }
    const std::size_t before = step_;
    const double shortRun = averageOver(kLowerAfter);
    const double longRun = averageOver(kRaiseAfter);
    // At 20 ms a frame the one-second average exceeds 0.018 and step 2 drops to 1, scale 0.625.
    // Between 12 and 18 ms neither branch runs, which keeps the scale from swinging back and
    // forth.
    if (shortRun > kLongFrame && step_ > 0) {
        --step_;
    } else if (longRun >= 0 && longRun < kShortFrame && step_ + 1 < std::size(kScales)) {
        ++step_;
    }
    if (step_ == before) {
        return false;
    }
    // What was measured belongs to the old detail.
    recent_.clear();
    recentSum_ = 0;
    sinceChange_ = 0;
    return true;
}

}  // namespace cr
