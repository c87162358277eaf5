/*
 * Reads a text alignment from its scene-file name and refuses other values with an error that
 * lists the names.
 */
#include "platform/ui/Text.h"

#include <array>
#include <string_view>

namespace cr {

namespace {

// The order must match TextAlignment, since the index is cast to it: "lowerLeft" is index 6.
constexpr std::array<std::string_view, 9> kAlignmentNames = {
    "upperLeft",   "upperCenter", "upperRight",  "middleLeft", "middleCenter",
    "middleRight", "lowerLeft",   "lowerCenter", "lowerRight",
};

}  // namespace

void FieldCodec<TextAlignment>::read(TextAlignment& value, const nlohmann::json& j, FieldContext&) {
    if (j.is_string()) {
        const auto name = j.get<std::string>();
        for (std::size_t i = 0; i < kAlignmentNames.size(); ++i) {
            if (kAlignmentNames[i] == name) {
                value = static_cast<TextAlignment>(i);
                return;
            }
        }
    }
    // Reached for a value that is not a string as well as for an unknown name.
    std::string names;
    for (std::string_view n : kAlignmentNames) {
        names += (names.empty() ? "" : ", ") + std::string(n);
    }
    throw FieldError("expected one of " + names);
}

}  // namespace cr
