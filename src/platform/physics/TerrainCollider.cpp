/*
 * Keeps a grid of height samples and describes it to the physics as a height field, with a check
 * that refuses a grid whose counts and samples disagree.
 */
#include "platform/physics/TerrainCollider.h"

#include <cstdint>
#include <string>

namespace cr {

void TerrainCollider::setHeights(std::vector<float> heights, int columns, int rows, Vec3 size) {
    heights_ = std::move(heights);
    columns_ = columns;
    rows_ = rows;
    size_ = size;
    // Comes last, so a description taken from here on has the new samples, counts and size
    // together.
    shapeChanged();
}

void TerrainCollider::checkGrid(const TerrainCollider& terrain, FieldContext&) {
    if (terrain.columns_ < 2 || terrain.rows_ < 2) {
        // When both counts are too small, columns is the one reported.
        const bool columns = terrain.columns_ < 2;
        throw FieldCheckError(columns ? "columns" : "rows",
                              "a terrain needs at least 2, not " +
                                  std::to_string(columns ? terrain.columns_ : terrain.rows_));
    }
    // Widened before multiplying: 65536 x 65536 would overflow a 32-bit int. Negative counts were
    // refused above, so -2 x -3 cannot pass as 6 samples.
    const auto samples = static_cast<std::int64_t>(terrain.columns_) * terrain.rows_;
    if (static_cast<std::int64_t>(terrain.heights_.size()) != samples) {
        throw FieldCheckError("heights", "has " + std::to_string(terrain.heights_.size()) +
                                             " samples where columns x rows makes " +
                                             std::to_string(terrain.columns_) + " x " +
                                             std::to_string(terrain.rows_) + " = " +
                                             std::to_string(samples));
    }
}

ShapeDescription TerrainCollider::shapeDescription() const {
    ShapeDescription shape;
    shape.kind = ShapeDescription::Kind::HeightField;
    shape.center = center();
    shape.size = size_;
    // Points at the member without copying, so the description must not outlive this collider.
    shape.heights = &heights_;
    shape.columns = columns_;
    shape.rows = rows_;
    return shape;
}

}  // namespace cr
