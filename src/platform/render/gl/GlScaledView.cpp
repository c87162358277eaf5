/*
 * Draws the 3D view at a reduced size: `begin` hands out the smaller buffer and `finish` stretches
 * it over the target.
 */
#include "platform/render/gl/GlScaledView.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

namespace cr {

PixelSize scaledPixels(PixelSize target, float scale) {
    const float s = std::clamp(scale, 0.0f, 1.0f);
    auto side = [s](int pixels) {
        // Rounded to nearest: 1080 at 0.75 gives 810, and a scale of 0 still leaves one pixel.
        return std::max(1, static_cast<int>(std::lround(static_cast<float>(pixels) * s)));
    };
    return {side(target.width), side(target.height)};
}

unsigned GlScaledView::begin(unsigned target, PixelSize pixels) {
    return buffers_.begin(target, pixels);
}

void GlScaledView::finish(unsigned target, PixelSize targetPixels) {
    buffers_.copyTo(target, targetPixels, true);
    // The canvas is drawn over the view next, across the whole target.
    glViewport(0, 0, targetPixels.width, targetPixels.height);
}

}  // namespace cr
