/*
 * Recolours the text's vertices in two passes: the first finds the lowest and highest corner of
 * the drawn triangles, the second blends each vertex by its height between them.
 */
#include "ambient/GradienText.h"

#include "platform/ui/TextGeometry.h"

namespace cr {

void GradienText::ModifyMesh(TextGeometry& vertices) {
    if (!isActiveAndEnabled() || vertices.vertices.empty()) {
        return;
    }
    // The heights come from the triangles' corners, as the text is drawn.
    std::vector<UiVertex>& buffer = vertices.vertices;
    bool first = true;
    float bottom = 0;
    float top = 0;
    for (std::size_t quad = 0; quad < vertices.quadCount(); ++quad) {
        for (int corner : TextGeometry::kQuadTriangles) {
            const std::size_t i = quad * 4 + static_cast<std::size_t>(corner);
            if (i >= buffer.size()) {
                continue;
            }
            const float y = buffer[i].position.y;
            // Both limits start from a real corner; starting from 0 would stretch the range of a
            // text lying wholly above or below zero.
            if (first) {
                bottom = top = y;
                first = false;
            } else if (y > top) {
                top = y;
            } else if (y < bottom) {
                bottom = y;
            }
        }
    }
    if (first) {
        return;  // no triangles to colour
    }
    const float span = top - bottom;
    for (UiVertex& v : buffer) {
        // With bottom 10 and top 30, a vertex at 15 gets (15 - 10) / 20 = 0.25, a quarter of the
        // way to topColor.
        v.color =
            span > 0 ? lerp(bottomColor, topColor, (v.position.y - bottom) / span) : bottomColor;
    }
}

}  // namespace cr
