#pragma once
// A size in GL's pixels (more than the screen points on high-density screens): what a window
// or an offscreen buffer is drawn at.

namespace cr {

struct PixelSize {
    int width = 0;
    int height = 0;
    friend bool operator==(PixelSize, PixelSize) = default;
};

}  // namespace cr
