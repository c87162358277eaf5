/*
 * Computes a layout's scale from the screen size, using 1 when a dimension is not positive.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

namespace cr {

float Canvas::scaleFor(Vec2 screenSize) const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenSize.x <= 0 ||
        screenSize.y <= 0) {
        return 1.0f;
    }
    const float match = clamp01(matchWidthOrHeight);
    // For 2560x720 against 1280x720 at match 0.5: logs 1 and 0 blend to 0.5, giving about 1.41.
    const float byWidth = std::log2(screenSize.x / referenceResolution.x);
    const float byHeight = std::log2(screenSize.y / referenceResolution.y);
    return std::exp2(lerp(byWidth, byHeight, match));
}

}  // namespace cr
