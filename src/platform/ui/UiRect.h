#pragma once
// Places its object inside the parent's rectangle, in reference pixels. The anchors are
// fractions of the parent (equal anchors pin a point, different anchors stretch with the
// parent); the pivot is the point of this rectangle that sits at `offset` from the anchor.
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Math.h"

namespace cr {

struct ScreenRect;

class UiRect : public Behaviour {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 offset;
    // Added to the stretched span between the anchors; the whole size when they are equal.
    Vec2 size{100, 100};

    void setAnchor(Vec2 anchor) { anchorMin = anchorMax = anchor; }
    ScreenRect place(const ScreenRect& parent, float scale) const;

    static void describe(Describe<UiRect>& d) {
        d.field("anchorMin", &UiRect::anchorMin)
            .field("anchorMax", &UiRect::anchorMax)
            .field("pivot", &UiRect::pivot)
            .field("offset", &UiRect::offset)
            .field("size", &UiRect::size);
    }
};

}  // namespace cr
