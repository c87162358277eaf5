#pragma once
#include <vector>

#include "platform/physics/Collider.h"

namespace cr {

// Static height-field ground. Sample (column c, row r) is heights[r * columns + c] * size.y,
// placed at local x = c / (columns - 1) * size.x, z = r / (rows - 1) * size.z: the object's
// position is the terrain's corner, as level editors lay terrains out.
class TerrainCollider : public Collider {
public:
    const std::vector<float>& heights() const { return heights_; }
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    Vec3 size() const { return size_; }
    // A grid smaller than 2 x 2 or a sample count other than columns * rows leaves it empty;
    // from a scene file either is a load error.
    void setHeights(std::vector<float> heights, int columns, int rows, Vec3 size);
    ShapeDescription shapeDescription() const override;
    bool alwaysStatic() const override { return true; }

    static void describe(Describe<TerrainCollider>& d) {
        describeCollider(d);
        d.field("heights", &TerrainCollider::heights_)
            .field("columns", &TerrainCollider::columns_)
            .field("rows", &TerrainCollider::rows_)
            .field("size", &TerrainCollider::size_)
            .check(&TerrainCollider::checkGrid);
    }
    // Throws FieldCheckError when the grid cannot make ground.
    static void checkGrid(const TerrainCollider& terrain, FieldContext& context);

private:
    std::vector<float> heights_;
    int columns_ = 0;
    int rows_ = 0;
    Vec3 size_{100, 1, 100};
};

}  // namespace cr
