#include "platform/render/gl/GlScaledView.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

namespace cr {

PixelSize scaledPixels(PixelSize target, float scale) {
    const float s = std::clamp(scale, 0.0f, 1.0f);
    auto side = [s](int pixels) {
        return std::max(1, static_cast<int>(std::lround(static_cast<float>(pixels) * s)));
    };
    return {side(target.width), side(target.height)};
}

GlScaledView::~GlScaledView() {
    release();
}

void GlScaledView::release() {
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(1, &color_);
    glDeleteRenderbuffers(1, &depth_);
    framebuffer_ = color_ = depth_ = 0;
}

namespace {

bool hasAlpha(unsigned target) {
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    GLint bits = 8;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER,
                                          target == 0 ? GL_BACK : GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &bits);
    return bits > 0;
}

}  // namespace

unsigned GlScaledView::begin(unsigned target, PixelSize pixels) {
    if (pixels.width <= 0 || pixels.height <= 0) {
        return 0;
    }
    const bool alpha = hasAlpha(target);
    if (pixels == size_ && alpha == alpha_ && (framebuffer_ != 0 || failed_)) {
        return framebuffer_;
    }
    release();
    size_ = pixels;
    alpha_ = alpha;
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, alpha ? GL_RGBA8 : GL_RGB8, pixels.width, pixels.height);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, pixels.width, pixels.height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    failed_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE;
    if (failed_) {
        release();
    }
    return framebuffer_;
}

void GlScaledView::finish(unsigned target, PixelSize targetPixels) {
    if (framebuffer_ == 0) {
        return;
    }
    for (int stale = 0; stale < 8 && glGetError() != GL_NO_ERROR; ++stale) {
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    glBlitFramebuffer(0, 0, size_.width, size_.height, 0, 0, targetPixels.width,
                      targetPixels.height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    if (glGetError() != GL_NO_ERROR) {
        // Drawn straight into the target from the next frame on.
        release();
        failed_ = true;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    // The canvas is drawn over the view next, across the whole target.
    glViewport(0, 0, targetPixels.width, targetPixels.height);
}

}  // namespace cr
