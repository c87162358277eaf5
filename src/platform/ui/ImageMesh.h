#pragma once
// The triangles that show an image with its fill: a list of corners, three per triangle, with
// texture coordinates across the whole rectangle. Radial fills sweep a ray from the centre in
// the rectangle's own proportions, so each eighth of a turn reaches the next corner or edge
// midpoint; the covered area at a multiple of 1/8 is exactly that fraction of the rectangle.
#include <vector>

#include "platform/ui/Image.h"
#include "platform/ui/TextGeometry.h"
#include "platform/ui/UiLayout.h"

namespace cr {

struct ImageFill {
    FillMethod method = FillMethod::None;
    float amount = 1.0f;
    int origin = 0;
    bool clockwise = true;
};

std::vector<UiVertex> buildImageMesh(const ScreenRect& rect, const ImageFill& fill, Color color);

// Nine boxes: corners `border` screen pixels square (less on a rectangle too small for two),
// showing `uvBorder` of the texture each; edges and middle stretch.
std::vector<UiVertex> buildSlicedMesh(const ScreenRect& rect, float border, float uvBorder,
                                      Color color);

}  // namespace cr
