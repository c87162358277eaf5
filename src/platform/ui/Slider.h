#pragma once
// A bar that shows a value between a minimum and a maximum, filled from the left. The value
// always reads within the range (whichever way round its ends are given), so a display never
// overflows its track.
#include "platform/core/Describe.h"
#include "platform/ui/Graphic.h"

namespace cr {

class Slider : public Graphic {
public:
    Color fillColor{0.2f, 0.6f, 1.0f, 1.0f};
    bool wholeNumbers = false;

    float value() const;
    void setValue(float value);
    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    void setRange(float minValue, float maxValue);
    // 0 at the minimum, 1 at the maximum; 0 for an empty range.
    float normalizedValue() const;

    static void describe(Describe<Slider>& d) {
        describeGraphic(d);
        d.field("fillColor", &Slider::fillColor)
            .field("wholeNumbers", &Slider::wholeNumbers)
            .field("value", &Slider::value_)
            .field("minValue", &Slider::minValue_)
            .field("maxValue", &Slider::maxValue_);
    }

private:
    // Clamped when set through code and again on reading, so a scene file may give the fields
    // in any order.
    float value_ = 0;
    float minValue_ = 0;
    float maxValue_ = 1;
};

}  // namespace cr
