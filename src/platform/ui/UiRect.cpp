/*
 * Turns anchors, pivot, offset and size into a screen rectangle, one axis at a time, so one axis
 * can be pinned while the other stretches.
 */
#include "platform/ui/UiRect.h"

#include "platform/ui/UiLayout.h"

namespace cr {

void FieldCodec<std::optional<Vec2>>::read(std::optional<Vec2>& value, const nlohmann::json& j,
                                           FieldContext& context) {
    if (j.is_null()) {
        value.reset();
        return;
    }
    // Read into a temporary, so a malformed vector throws before the old value is touched.
    Vec2 given;
    FieldCodec<Vec2>::read(given, j, context);
    value = given;
}

Vec2 UiRect::sizeDelta() const {
    if (size) {
        return *size;
    }
    auto byAxis = [](float lo, float hi) { return lo == hi ? kPinnedSize : 0.0f; };
    return {byAxis(anchorMin.x, anchorMax.x), byAxis(anchorMin.y, anchorMax.y)};
}

// Anchors scale with the parent, offset and size with the canvas. With a parent from 0 to 200,
// anchors and pivot 0.5, offset 10, size 100 and scale 2, both anchors fall at 100, the size is
// 200, the pivot lands at 120 and the start at 20.
ScreenRect UiRect::place(const ScreenRect& parent, float scale) const {
    auto axis = [scale](float start, float span, float aMin, float aMax, float piv, float off,
                        float extra, float& outStart, float& outSize) {
        const float lo = start + aMin * span;
        const float hi = start + aMax * span;
        outSize = (hi - lo) + extra * scale;
        const float pivotAt = lo + (hi - lo) * piv + off * scale;
        outStart = pivotAt - piv * outSize;
    };
    const Vec2 extra = sizeDelta();
    ScreenRect r;
    axis(parent.x, parent.width, anchorMin.x, anchorMax.x, pivot.x, offset.x, extra.x, r.x,
         r.width);
    axis(parent.y, parent.height, anchorMin.y, anchorMax.y, pivot.y, offset.y, extra.y, r.y,
         r.height);
    return r;
}

}  // namespace cr
