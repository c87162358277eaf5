// The atlas's texture and its shelves, the same whichever library renders the glyphs.
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/render/gl/GlGlyphAtlas.h"

namespace cr {

// Rounds to the nearest whole size, halves up: 12.5 gives 13, and 0.2 is raised to 1.
int GlGlyphAtlas::pixels(float size) {
    return std::clamp(static_cast<int>(std::lround(size)), 1, kLargestFontPixels);
}

// The texture keeps its GL name and is only given new storage at side_, so a changed side_ takes
// effect here.
void GlGlyphAtlas::clear() {
    if (onClear_) {
        onClear_();
    }
    glyphs_.clear();
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    ++generation_;
    if (texture_ == 0) {
        glGenTextures(1, &texture_);
    }
    // Cleared to transparent, so the padding around every glyph stays empty.
    std::vector<std::uint8_t> empty(static_cast<std::size_t>(side_) * side_ * 4, 0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, side_, side_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 empty.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Fills shelves left to right, then downwards. A 20x30 glyph takes 22x32 with its padding; on
// false, x and y are left untouched.
bool GlGlyphAtlas::place(int width, int height, int& x, int& y) {
    const int w = width + 2 * kPadding;
    const int h = height + 2 * kPadding;
    if (w > side_ || h > side_) {
        return false;
    }
    // The next shelf starts below the tallest glyph of this one.
    if (shelfX_ + w > side_) {
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h > side_) {
        return false;
    }
    x = shelfX_ + kPadding;
    y = shelfY_ + kPadding;
    shelfX_ += w;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

AtlasGlyph GlGlyphAtlas::store(int width, int height, const std::uint8_t* rgba) {
    int x = 0, y = 0;
    // A full atlas doubles from 1024 to 2048, and at 2048 is just emptied. Growing empties it as
    // well, since stored coordinates are fractions of the old side. side_ must change before
    // clear(), which allocates by it.
    if (!place(width, height, x, y)) {
        if (side_ < kLargestAtlas) {
            side_ *= 2;
        }
        clear();
        place(width, height, x, y);
    }
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // Read after placing, as the side may have grown. With x 1, width 20 and side 1024, u runs
    // from 1/1024 to 21/1024.
    const auto side = static_cast<float>(side_);
    AtlasGlyph entry;
    entry.drawn = true;
    entry.width = width;
    entry.height = height;
    entry.u0 = static_cast<float>(x) / side;
    entry.v0 = static_cast<float>(y) / side;
    entry.u1 = static_cast<float>(x + width) / side;
    entry.v1 = static_cast<float>(y + height) / side;
    return entry;
}

}  // namespace cr
