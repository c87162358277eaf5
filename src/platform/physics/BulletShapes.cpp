/*
 * Turns a shape description and an object's scale into a Bullet shape, packed in a holder that
 * also owns the arrays the shape points into. buildShape picks the Bullet class by kind; the mesh
 * and height-field helpers check their input first and return null when it cannot be used. Each
 * result carries an offset, the shape's frame within the collider's, which the physics world
 * multiplies onto the pose when it places the shape.
 */
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/BulletCore.h"

namespace cr {

namespace {

Vec3 absolute(Vec3 v) {
    return {std::abs(v.x), std::abs(v.y), std::abs(v.z)};
}

// Bullet's boxes lose their corners below the collision margin; keep tiny ones solid.
constexpr float kMinExtent = 0.001f;

std::unique_ptr<ShapeHolder> buildMesh(const ShapeDescription& description, Vec3 scale) {
    const auto& vertices = *description.vertices;
    const auto& triangles = *description.triangles;
    if (vertices.empty() || triangles.empty() || triangles.size() % 3 != 0) {
        return nullptr;
    }
    // One index outside the vertex list rejects the whole mesh, since Bullet would read past the
    // vertices without checking.
    for (int index : triangles) {
        if (index < 0 || static_cast<std::size_t>(index) >= vertices.size()) {
            return nullptr;
        }
    }
    auto holder = std::make_unique<ShapeHolder>();
    for (Vec3 v : vertices) {
        Vec3 s = cr::scale(v, scale);
        holder->vertices.insert(holder->vertices.end(), {s.x, s.y, s.z});
    }
    holder->indices = triangles;
    // Bullet keeps these pointers instead of copying, so the arrays live in the holder and must
    // not be resized once the shape exists. The strides are in bytes.
    holder->mesh = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(triangles.size() / 3), holder->indices.data(), 3 * sizeof(int),
        static_cast<int>(vertices.size()), holder->vertices.data(), 3 * sizeof(btScalar));
    holder->shape = std::make_unique<btBvhTriangleMeshShape>(holder->mesh.get(), true);
    return holder;
}

std::unique_ptr<ShapeHolder> buildHeightField(const ShapeDescription& description, Vec3 scale) {
    const auto& samples = *description.heights;
    // Two samples each way is the least that makes a cell, and it keeps the divisions by columns -
    // 1 and rows - 1 below from dividing by zero.
    if (description.columns < 2 || description.rows < 2 ||
        samples.size() != static_cast<std::size_t>(description.columns) * description.rows) {
        return nullptr;
    }
    auto holder = std::make_unique<ShapeHolder>();
    float heightScale = description.size.y * scale.y;
    holder->heights.reserve(samples.size());
    for (float h : samples) {
        holder->heights.push_back(h * heightScale);
    }
    auto [low, high] = std::minmax_element(holder->heights.begin(), holder->heights.end());
    float minHeight = *low;
    // A flat field would have equal bounds, so the top is kept at least 0.001 above the bottom.
    float maxHeight = std::max(*high, minHeight + 0.001f);
    auto shape = std::make_unique<btHeightfieldTerrainShape>(description.columns, description.rows,
                                                             holder->heights.data(), minHeight,
                                                             maxHeight, 1, false);
    // Samples sit on cell corners, so there is one cell fewer than samples: a width of 100 with
    // 101 columns at scale 1 gives a spacing of 1.
    float dx = description.size.x * scale.x / static_cast<float>(description.columns - 1);
    float dz = description.size.z * scale.z / static_cast<float>(description.rows - 1);
    // The heights were multiplied by their scale when copied, so y stays at 1 here.
    shape->setLocalScaling(btVector3(dx, 1, dz));
    // Bullet centres a height field on its bounds; ours starts at the object's corner.
    holder->offset.setOrigin(btVector3(description.size.x * scale.x * 0.5f,
                                       (minHeight + maxHeight) * 0.5f,
                                       description.size.z * scale.z * 0.5f));
    holder->shape = std::move(shape);
    return holder;
}

}  // namespace

std::unique_ptr<ShapeHolder> buildShape(const ShapeDescription& description, Vec3 scale) {
    std::unique_ptr<ShapeHolder> holder;
    // Box, sphere and capsule need positive dimensions, so a mirrored object uses the magnitude of
    // its scale. The mesh and the centre below take the signed scale, so they do mirror.
    Vec3 size = absolute(scale);
    switch (description.kind) {
        case ShapeDescription::Kind::Box: {
            holder = std::make_unique<ShapeHolder>();
            // The description holds full extents and Bullet takes half: size 2 at scale 3 gives 3.
            Vec3 half = absolute(cr::scale(description.size, size)) * 0.5f;
            half = {std::max(half.x, kMinExtent), std::max(half.y, kMinExtent),
                    std::max(half.z, kMinExtent)};
            auto box = std::make_unique<btBoxShape>(toBt(half));
            // The margin must not exceed the thinnest half extent: a half extent of 0.01 gets a
            // margin of 0.01, not 0.04.
            box->setMargin(std::min({0.04f, half.x, half.y, half.z}));
            holder->shape = std::move(box);
            break;
        }
        case ShapeDescription::Kind::Sphere:
            holder = std::make_unique<ShapeHolder>();
            // A Bullet sphere cannot be stretched, so the largest axis wins: radius 0.5 at scale
            // (1, 3, 2) gives 1.5.
            holder->shape = std::make_unique<btSphereShape>(
                std::max(kMinExtent, description.radius * std::max({size.x, size.y, size.z})));
            break;
        case ShapeDescription::Kind::Capsule: {
            holder = std::make_unique<ShapeHolder>();
            // The capsule's own axis scales its height; the larger of the other two scales its
            // radius, as the cross-section must stay round.
            float along = description.axis == 0 ? size.x : description.axis == 1 ? size.y : size.z;
            float across = description.axis == 0   ? std::max(size.y, size.z)
                           : description.axis == 1 ? std::max(size.x, size.z)
                                                   : std::max(size.x, size.y);
            float radius = std::max(kMinExtent, description.radius * across);
            // Bullet wants the length between the cap centres, without the caps: height 2 and
            // radius 0.5 at scale 1 give 1. A height below twice the radius gives 0, which leaves
            // a sphere.
            float straight = std::max(0.0f, description.height * along - 2 * radius);
            if (description.axis == 0) {
                holder->shape = std::make_unique<btCapsuleShapeX>(radius, straight);
            } else if (description.axis == 2) {
                holder->shape = std::make_unique<btCapsuleShapeZ>(radius, straight);
            } else {
                holder->shape = std::make_unique<btCapsuleShape>(radius, straight);
            }
            break;
        }
        case ShapeDescription::Kind::Plane:
            holder = std::make_unique<ShapeHolder>();
            holder->shape = std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0);
            break;
        case ShapeDescription::Kind::Mesh:
            holder = buildMesh(description, scale);
            break;
        case ShapeDescription::Kind::HeightField:
            holder = buildHeightField(description, size);
            break;
    }
    if (holder) {
        btTransform centre(btQuaternion::getIdentity(), toBt(cr::scale(description.center, scale)));
        // Combined with the offset already there, not assigned over it, because a height field has
        // set its own shift to the corner.
        holder->offset = centre * holder->offset;
    }
    return holder;
}

}  // namespace cr
