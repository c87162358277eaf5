#include "platform/render/gl/GlMultisample.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace cr {

GlMultisample::GlMultisample(int samples) {
    GLint most = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    samples_ = std::clamp(samples, 1, std::max(1, static_cast<int>(most)));
}

GlMultisample::~GlMultisample() {
    release();
}

void GlMultisample::release() {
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

unsigned GlMultisample::begin(unsigned target, PixelSize pixels) {
    if (samples_ <= 1 || pixels.width <= 0 || pixels.height <= 0) {
        return 0;
    }
    const bool alpha = hasAlpha(target);
    const bool same =
        pixels.width == size_.width && pixels.height == size_.height && alpha == alpha_;
    if (same && (framebuffer_ != 0 || failed_)) {
        return framebuffer_;  // made, or tried for this kind of target already
    }
    release();
    size_ = pixels;
    alpha_ = alpha;
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, alpha ? GL_RGBA8 : GL_RGB8,
                                     pixels.width, pixels.height);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH_COMPONENT24, pixels.width,
                                     pixels.height);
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

void GlMultisample::resolve(unsigned target) {
    if (framebuffer_ == 0) {
        return;
    }
    for (int stale = 0; stale < 8 && glGetError() != GL_NO_ERROR; ++stale) {
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    glBlitFramebuffer(0, 0, size_.width, size_.height, 0, 0, size_.width, size_.height,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    if (glGetError() != GL_NO_ERROR) {
        release();
        failed_ = true;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target);
}

}  // namespace cr
