/*
 * Limits the requested sample count to the driver's and passes the buffer work to GlViewBuffers.
 */
#include "platform/render/gl/GlMultisample.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace cr {

namespace {

// Needs a current context. Asking for 8 where the driver allows 4 gives 4.
int offered(int samples) {
    GLint most = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    return std::clamp(samples, 1, std::max(1, static_cast<int>(most)));
}

}  // namespace

GlMultisample::GlMultisample(int samples) : samples_(offered(samples)), buffers_(samples_) {}

unsigned GlMultisample::begin(unsigned target, PixelSize pixels) {
    return samples_ > 1 ? buffers_.begin(target, pixels) : 0;
}

void GlMultisample::resolve(unsigned target) {
    buffers_.copyTo(target, buffers_.size(), false);
}

}  // namespace cr
