#pragma once
// Reading frames back: an offscreen colour and depth buffer to draw into at any size, pixel
// read-back with rows put top first, and PNG files through stb's writer. Paths are used as
// given and opened directly, never through a shell.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/gl/GlContext.h"

namespace cr {

class GlOffscreenTarget {
public:
    // Check `ok`; the size is clamped to what the driver allows.
    explicit GlOffscreenTarget(PixelSize size);
    GlOffscreenTarget(const GlOffscreenTarget&) = delete;
    GlOffscreenTarget& operator=(const GlOffscreenTarget&) = delete;
    ~GlOffscreenTarget();

    bool ok() const { return ok_; }
    unsigned framebuffer() const { return framebuffer_; }
    PixelSize size() const { return size_; }

private:
    unsigned framebuffer_ = 0;
    unsigned color_ = 0;
    unsigned depth_ = 0;
    PixelSize size_;
    bool ok_ = false;
};

// RGBA rows from the top of the framebuffer's picture; alpha is set opaque, as the screen
// has no alpha of its own.
std::vector<std::uint8_t> readPixels(unsigned framebuffer, PixelSize size);

// False with `error` set when the file cannot be written.
bool writePng(const std::string& path, PixelSize size, const std::vector<std::uint8_t>& rgba,
              std::string& error);

}  // namespace cr
