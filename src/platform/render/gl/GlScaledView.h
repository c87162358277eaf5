#pragma once
// The 3D view drawn at fewer pixels than its target and stretched over it with a linear
// filter. A software rasterizer spends nearly all of a frame shading pixels, so three
// quarters of the width and height costs little more than half. Made on first use and remade
// only when the size changes; at scale 1, or where the buffer cannot be made, it stays off and
// the view is drawn straight into the target.
#include "platform/render/PixelSize.h"
#include "platform/render/gl/GlViewBuffers.h"

namespace cr {

// The view's pixels at `scale` of `target`, each side at least one pixel.
PixelSize scaledPixels(PixelSize target, float scale);

class GlScaledView {
public:
    // The framebuffer to draw the view into, of `pixels`, for `target`; 0 when it cannot be
    // made (then draw into the target itself).
    unsigned begin(unsigned target, PixelSize pixels);
    // Stretches the view over the whole of `target`, of `targetPixels`.
    void finish(unsigned target, PixelSize targetPixels);

private:
    GlViewBuffers buffers_{1};
};

}  // namespace cr
