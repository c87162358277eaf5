#pragma once
// Geometry in memory, as both backends take it: triangles over shared vertices.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace cr {

struct Bounds {
    Vec3 min{};
    Vec3 max{};
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 extents() const { return (max - min) * 0.5f; }
};

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
    Color color;  // multiplies the material colour; glTF files bake their part colours here
};

struct MeshData {
    std::string name;  // "cube", or the content path it came from
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;  // three per triangle
    Bounds bounds;                       // of the vertices, in the mesh's own space
};

using MeshRef = std::shared_ptr<const MeshData>;

// RGBA, 8 bits a channel, rows from the top.
struct ImageData {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

using ImageRef = std::shared_ptr<const ImageData>;

}  // namespace cr
