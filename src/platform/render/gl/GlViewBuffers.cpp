/*
 * Keeps an offscreen framebuffer that `begin` makes or reuses and `copyTo` blits into the target.
 * Size, alpha and failure are remembered between calls, so a refusal holds just as a finished
 * buffer does, until the size or the target's alpha changes.
 */
#include "platform/render/gl/GlViewBuffers.h"

#include <epoxy/gl.h>

namespace cr {

namespace {

bool hasAlpha(unsigned target) {
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    GLint bits = 8;
    // The default framebuffer has no numbered attachments, hence the two names. A query that fails
    // leaves `bits` at 8, which counts as having alpha.
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER,
                                          target == 0 ? GL_BACK : GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &bits);
    return bits > 0;
}

void storage(int samples, GLenum format, PixelSize pixels) {
    if (samples > 1) {
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, pixels.width,
                                         pixels.height);
    } else {
        glRenderbufferStorage(GL_RENDERBUFFER, format, pixels.width, pixels.height);
    }
}

}  // namespace

GlViewBuffers::~GlViewBuffers() {
    release();
}

// GL ignores zero names, so this may run on buffers already released. `size_`, `alpha_` and
// `failed_` are left alone, which lets `begin` recognise a size that was refused.
void GlViewBuffers::release() {
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(1, &color_);
    glDeleteRenderbuffers(1, &depth_);
    framebuffer_ = color_ = depth_ = 0;
}

unsigned GlViewBuffers::begin(unsigned target, PixelSize pixels) {
    if (pixels.width <= 0 || pixels.height <= 0) {
        return 0;
    }
    const bool alpha = hasAlpha(target);
    if (pixels == size_ && alpha == alpha_ && (framebuffer_ != 0 || failed_)) {
        return framebuffer_;  // made, or tried for this kind of target already
    }
    release();
    size_ = pixels;
    alpha_ = alpha;
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    storage(samples_, alpha ? GL_RGBA8 : GL_RGB8, pixels);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    // Takes the same sample count as the colour buffer; a framebuffer with differing counts is
    // incomplete.
    storage(samples_, GL_DEPTH_COMPONENT24, pixels);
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

void GlViewBuffers::copyTo(unsigned target, PixelSize targetPixels, bool linear) {
    if (framebuffer_ == 0) {
        return;
    }
    // Clears errors left by earlier calls, so that the check after the blit sees its own. The
    // bound of 8 ends the loop even if the driver keeps reporting errors.
    for (int stale = 0; stale < 8 && glGetError() != GL_NO_ERROR; ++stale) {
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    glBlitFramebuffer(0, 0, size_.width, size_.height, 0, 0, targetPixels.width,
                      targetPixels.height, GL_COLOR_BUFFER_BIT, linear ? GL_LINEAR : GL_NEAREST);
    if (glGetError() != GL_NO_ERROR) {
        release();
        // With the size kept, the next `begin` for it returns 0 instead of making the buffer
        // again.
        failed_ = true;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target);
}

}  // namespace cr
