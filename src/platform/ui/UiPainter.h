#pragma once
// What the canvas draw pass asks of a drawing backend. Everything arrives in screen pixels
// with the origin at the bottom left, in draw order (later on top); colours already carry the
// button tints and the text vertex hooks' changes.
#include <array>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/ImageMesh.h"
#include "platform/ui/TextGeometry.h"
#include "platform/ui/UiLayout.h"

namespace cr {

struct ImageDraw {
    ScreenRect rect;
    std::string sprite;               // content path; empty: no texture
    std::vector<UiVertex> triangles;  // the filled part, three corners per triangle
};

// A texture drawn into any four-cornered shape: the immediate-mode GUI's rotated images.
struct QuadDraw {
    // Screen pixels, origin bottom left: where the texture's top left, top right, bottom right
    // and bottom left corners land.
    std::array<Vec2, 4> corners;
    std::string texture;  // content path; empty: flat colour
    Color color;
};

class UiPainter {
public:
    virtual ~UiPainter() = default;

    // The metrics texts are laid out with; the fixed model unless the backend has a font.
    virtual const FontMetrics& fontMetrics() const { return fixedMetrics_; }
    virtual void begin(Vec2 /*screenSize*/) {}
    virtual void fillRect(const ScreenRect& rect, Color color) = 0;
    virtual void drawImage(const ImageDraw& image) = 0;
    virtual void drawText(const TextGeometry& text) = 0;
    virtual void drawQuad(const QuadDraw& /*quad*/) {}
    virtual void end() {}

private:
    FontMetrics fixedMetrics_;
};

}  // namespace cr
