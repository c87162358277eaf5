#include "platform/physics/TerrainCollider.h"

namespace cr {

void TerrainCollider::setHeights(std::vector<float> heights, int columns, int rows, Vec3 size) {
    heights_ = std::move(heights);
    columns_ = columns;
    rows_ = rows;
    size_ = size;
    shapeChanged();
}

ShapeSpec TerrainCollider::shapeSpec() const {
    ShapeSpec spec;
    spec.kind = ShapeSpec::Kind::HeightField;
    spec.center = center();
    spec.size = size_;
    spec.heights = &heights_;
    spec.columns = columns_;
    spec.rows = rows_;
    return spec;
}

}  // namespace cr
