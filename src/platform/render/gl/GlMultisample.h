#pragma once
// The 3D view's anti-aliasing: a multisampled colour and depth buffer the passes draw into,
// resolved into the real target at the end of the frame. Made on first use and remade only
// when the size changes; with one sample, or where the driver offers none, it stays off and
// the passes draw straight into the target.
#include "platform/render/PixelSize.h"
#include "platform/render/gl/GlViewBuffers.h"

namespace cr {

class GlMultisample {
public:
    explicit GlMultisample(int samples);

    // The framebuffer to draw the frame into, of `pixels`, for `target`; 0 when multisampling
    // is off or the buffer could not be made (then draw into the target itself).
    unsigned begin(unsigned target, PixelSize pixels);
    // Copies the samples, averaged, into `target` (the same size). A driver that refuses the
    // copy turns multisampling off from the next frame on.
    void resolve(unsigned target);
    int samples() const { return samples_; }

private:
    int samples_;
    GlViewBuffers buffers_;
};

}  // namespace cr
