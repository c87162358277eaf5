/*
 * Covers the steps of a capture: a framebuffer to draw into, the copy of its pixels to memory, and
 * the PNG file. The rows from readPixels are tightly packed, four bytes a pixel, which is the
 * layout writePng checks for and passes on. The GL parts need a current context, also when the
 * target is destroyed.
 */
#include "platform/render/gl/GlCapture.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace cr {

GlOffscreenTarget::GlOffscreenTarget(PixelSize size) {
    GLint largest = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
    // The inner max keeps the upper bound at 1 or more, as std::clamp needs bounds in order even
    // if the query leaves 0. Callers must use size() afterwards, since it can be smaller than
    // asked.
    size_ = {std::clamp(size.width, 1, std::max(largest, 1)),
             std::clamp(size.height, 1, std::max(largest, 1))};
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size_.width, size_.height);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size_.width, size_.height);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    // Completeness is checked while the new framebuffer is still bound; then the default one is
    // bound again, so later drawing does not land here by accident.
    ok_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

GlOffscreenTarget::~GlOffscreenTarget() {
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(1, &color_);
    glDeleteRenderbuffers(1, &depth_);
}

std::vector<std::uint8_t> readPixels(unsigned framebuffer, PixelSize size) {
    const auto row = static_cast<std::size_t>(size.width) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(size.height));
    // The framebuffer stays bound after the call.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.width, size.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // GL reads from the bottom row up; images are stored from the top.
    std::vector<std::uint8_t> topDown(bottomUp.size());
    // With height 3, output row 0 comes from row 2, row 1 from itself and row 2 from row 0.
    for (int y = 0; y < size.height; ++y) {
        std::memcpy(topDown.data() + static_cast<std::size_t>(y) * row,
                    bottomUp.data() + static_cast<std::size_t>(size.height - 1 - y) * row, row);
    }
    for (std::size_t i = 3; i < topDown.size(); i += 4) {
        topDown[i] = 255;
    }
    return topDown;
}

bool writePng(const std::string& path, PixelSize size, const std::vector<std::uint8_t>& rgba,
              std::string& error) {
    // The buffer must match the size exactly, because the writer reads width * height * 4 bytes
    // without knowing the vector's length.
    if (size.width <= 0 || size.height <= 0 ||
        rgba.size() != static_cast<std::size_t>(size.width) * size.height * 4) {
        error = "nothing to write to " + path;
        return false;
    }
    // The writer only returns 0 on failure, so errno is zeroed first; otherwise an older error
    // could be given as the reason.
    errno = 0;
    if (stbi_write_png(path.c_str(), size.width, size.height, 4, rgba.data(), size.width * 4) ==
        0) {
        error =
            "cannot write " + path + (errno != 0 ? std::string(": ") + std::strerror(errno) : "");
        return false;
    }
    return true;
}

}  // namespace cr
