/*
 * Turns a fill method's scene-file name into its enum value and keeps fill amounts within 0..1.
 */
#include "platform/ui/Image.h"

#include <array>
#include <cmath>
#include <string_view>

namespace cr {

namespace {

// The order must match FillMethod, since read casts the index found here to the enum: "vertical"
// is index 2, FillMethod::Vertical.
constexpr std::array<std::string_view, 4> kFillNames = {"none", "horizontal", "vertical",
                                                        "radial360"};

}  // namespace

void FieldCodec<FillMethod>::read(FillMethod& value, const nlohmann::json& j, FieldContext&) {
    if (j.is_string()) {
        const auto name = j.get<std::string>();
        for (std::size_t i = 0; i < kFillNames.size(); ++i) {
            if (kFillNames[i] == name) {
                value = static_cast<FillMethod>(i);
                return;
            }
        }
    }
    throw FieldError("expected \"none\", \"horizontal\", \"vertical\" or \"radial360\"");
}

float Image::clampFill(float amount) {
    // NaN is handled apart, so its result does not depend on how clamp01 compares.
    return std::isnan(amount) ? 0.0f : clamp01(amount);
}

}  // namespace cr
