#pragma once
// The root of a screen layout: spans the whole screen and scales everything below it so a
// layout made for `referenceResolution` keeps its proportions on any screen.
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Math.h"

namespace cr {

class Canvas : public Behaviour {
public:
    Vec2 referenceResolution{1280, 720};
    // 0 follows the screen width, 1 the height; in between blends the two (geometrically, so a
    // screen twice as wide and half as tall keeps the scale at 1 for 0.5).
    float matchWidthOrHeight = 0.5f;

    // Screen pixels per reference pixel on a screen of this size.
    float scaleFor(Vec2 screenSize) const;

    static void describe(Describe<Canvas>& d) {
        d.field("referenceResolution", &Canvas::referenceResolution)
            .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    }
};

}  // namespace cr
