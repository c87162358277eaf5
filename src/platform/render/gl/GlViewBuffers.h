#pragma once
// A colour and depth buffer the 3D view is drawn into, copied into the real target at the end
// of the frame: the anti-aliasing's multisampled one and the render scale's small one. Made
// on first use for a size and a kind of target, remade only when either changes; where the
// driver refuses to make or copy it, it stays off for that size and the view is drawn
// straight into the target.
#include "platform/render/PixelSize.h"

namespace cr {

class GlViewBuffers {
public:
    explicit GlViewBuffers(int samples) : samples_(samples) {}  // 1: one sample a pixel
    GlViewBuffers(const GlViewBuffers&) = delete;
    GlViewBuffers& operator=(const GlViewBuffers&) = delete;
    ~GlViewBuffers();

    // The framebuffer of `pixels` for `target`, or 0 when it cannot be made.
    unsigned begin(unsigned target, PixelSize pixels);
    // Copies the view over `targetPixels` of `target` (`linear`: filtered, else nearest) and
    // binds `target`. A refused copy turns the buffer off from the next frame on.
    void copyTo(unsigned target, PixelSize targetPixels, bool linear);
    PixelSize size() const { return size_; }

private:
    void release();

    int samples_;
    PixelSize size_{};
    bool alpha_ = true;  // the phone dialect copies only between buffers of one format
    unsigned framebuffer_ = 0;
    unsigned color_ = 0;
    unsigned depth_ = 0;
    bool failed_ = false;
};

}  // namespace cr
