#include "platform/ui/UiRect.h"

#include "platform/ui/UiLayout.h"

namespace cr {

ScreenRect UiRect::place(const ScreenRect& parent, float scale) const {
    auto axis = [scale](float start, float span, float aMin, float aMax, float piv, float off,
                        float extra, float& outStart, float& outSize) {
        const float lo = start + aMin * span;
        const float hi = start + aMax * span;
        outSize = (hi - lo) + extra * scale;
        const float pivotAt = lo + (hi - lo) * piv + off * scale;
        outStart = pivotAt - piv * outSize;
    };
    ScreenRect r;
    axis(parent.x, parent.width, anchorMin.x, anchorMax.x, pivot.x, offset.x, size.x, r.x, r.width);
    axis(parent.y, parent.height, anchorMin.y, anchorMax.y, pivot.y, offset.y, size.y, r.y,
         r.height);
    return r;
}

}  // namespace cr
