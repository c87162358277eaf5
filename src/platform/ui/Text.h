#pragma once
// A text label on the screen canvas. Headless it keeps its full state, so tests read what a
// player would see.
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Math.h"

namespace cr {

class Text : public Behaviour {
public:
    std::string text;
    Color color;
    int fontSize = 24;

    static void describe(Describe<Text>& d) {
        d.field("text", &Text::text)
            .field("color", &Text::color)
            .field("fontSize", &Text::fontSize);
    }
};

}  // namespace cr
