#pragma once
// A coloured rectangle, optionally showing a sprite (a PNG in the content folder), that can be
// partly filled: horizontally, vertically or round its centre, for meters and countdown rings.
// A sliced sprite keeps its corners at one size however the rectangle stretches (panels and
// buttons with rounded corners); only an unfilled image is sliced.
#include <string>

#include "platform/core/Describe.h"
#include "platform/core/FieldCodec.h"
#include "platform/ui/Graphic.h"

namespace cr {

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

// Scene files name the method: "none", "horizontal", "vertical", "radial360".
template <>
struct FieldCodec<FillMethod> {
    static std::string typeName() { return "fill method"; }
    static void read(FillMethod& value, const nlohmann::json& j, FieldContext& context);
};

class Image : public Graphic {
public:
    std::string sprite;  // content path; empty: a plain coloured rectangle
    FillMethod fillMethod = FillMethod::None;
    // Where filling starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    // Radial: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;
    // Nine-slice: each corner is `sliceBorder` reference pixels on screen and `sliceUv` of the
    // sprite's side. 0: the sprite is stretched whole.
    float sliceBorder = 0;
    float sliceUv = 0.25f;

    // Always within 0..1; NaN reads as 0.
    float fillAmount() const { return clampFill(fillAmount_); }
    void setFillAmount(float amount) { fillAmount_ = clampFill(amount); }

    static void describe(Describe<Image>& d) {
        describeGraphic(d);
        d.field("sprite", &Image::sprite)
            .field("fillMethod", &Image::fillMethod)
            .field("fillOrigin", &Image::fillOrigin)
            .field("fillClockwise", &Image::fillClockwise)
            .field("sliceBorder", &Image::sliceBorder)
            .field("sliceUv", &Image::sliceUv)
            .field("fillAmount", &Image::fillAmount_);
    }

private:
    static float clampFill(float amount);
    float fillAmount_ = 1.0f;
};

}  // namespace cr
