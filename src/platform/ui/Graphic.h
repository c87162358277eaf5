#pragma once
// The base of every widget that draws: its colour, and whether it catches pointers. A pointer
// is caught by the topmost raycast-target graphic under it, even where nothing handles it, so
// a panel's background shields what lies behind the panel.
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Math.h"

namespace cr {

class Graphic : public Behaviour {
public:
    Color color;
    bool raycastTarget = true;

protected:
    // Each widget's describe() starts with these.
    template <class T>
    static void describeGraphic(Describe<T>& d) {
        d.field("color", static_cast<Color T::*>(&Graphic::color))
            .field("raycastTarget", static_cast<bool T::*>(&Graphic::raycastTarget));
    }
};

}  // namespace cr
