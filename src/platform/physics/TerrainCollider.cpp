/*
 * Takes over a grid of height samples and describes it, with its extent, as a height field.
 */
#include "platform/physics/TerrainCollider.h"

namespace cr {

void TerrainCollider::setHeights(std::vector<float> heights, int columns, int rows, Vec3 size) {
    heights_ = std::move(heights);
    columns_ = columns;
    rows_ = rows;
    size_ = size;
    shapeChanged();
}

ShapeDescription TerrainCollider::shapeDescription() const {
    ShapeDescription shape;
    shape.kind = ShapeDescription::Kind::HeightField;
    shape.center = center();
    shape.size = size_;
    // A pointer to the collider's own samples, not a copy: it must not outlive the collider.
    shape.heights = &heights_;
    shape.columns = columns_;
    shape.rows = rows_;
    return shape;
}

}  // namespace cr
