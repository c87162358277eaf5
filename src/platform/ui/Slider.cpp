/*
 * Keeps a slider's value within its range and turns it into a fraction of that range.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace cr {

float Slider::value() const {
    const float lo = std::min(minValue_, maxValue_);
    const float hi = std::max(minValue_, maxValue_);
    const float v = std::isnan(value_) ? lo : std::clamp(value_, lo, hi);
    // Rounding is skipped when no whole number fits: for 0.2..0.8, ceil gives 1 and floor 0.
    if (!wholeNumbers || std::ceil(lo) > std::floor(hi)) {
        return v;
    }
    // Rounding can leave the range, so it is clamped again: in 0..2.6, 2.6 rounds to 3 and ends as
    // 2.
    return std::clamp(std::round(v), std::ceil(lo), std::floor(hi));
}

void Slider::setValue(float value) {
    value_ = value;
    value_ = this->value();
}

void Slider::setRange(float minValue, float maxValue) {
    minValue_ = minValue;
    maxValue_ = maxValue;
    value_ = value();
}

float Slider::normalizedValue() const {
    const float span = maxValue_ - minValue_;
    return span == 0 ? 0.0f : clamp01((value() - minValue_) / span);
}

}  // namespace cr
