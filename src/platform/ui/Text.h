#pragma once
// A text label on the screen canvas. Headless it keeps its full state, so tests read what a
// player would see.
#include <string>

#include "platform/core/Describe.h"
#include "platform/core/FieldCodec.h"
#include "platform/ui/Graphic.h"

namespace cr {

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// Scene files name the alignment: "upperLeft" ... "lowerRight".
template <>
struct FieldCodec<TextAlignment> {
    static std::string typeName() { return "text alignment"; }
    static void read(TextAlignment& value, const nlohmann::json& j, FieldContext& context);
};

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 24;  // reference pixels
    TextAlignment alignment = TextAlignment::UpperLeft;
    // Kept clear at the left and right of the rect (reference pixels): room for an icon
    // beside the text on the same plate.
    float paddingLeft = 0;
    float paddingRight = 0;

    static void describe(Describe<Text>& d) {
        describeGraphic(d);
        d.field("text", &Text::text)
            .field("fontSize", &Text::fontSize)
            .field("alignment", &Text::alignment)
            .field("paddingLeft", &Text::paddingLeft)
            .field("paddingRight", &Text::paddingRight);
    }
};

}  // namespace cr
