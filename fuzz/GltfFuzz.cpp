// A glTF model (text or binary) from any bytes, beside a fixed buffer file: a mesh whose every
// index names a vertex and whose bounds hold every (finite) vertex, or null with a reason; never
// a read outside a buffer.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/render/GltfLoader.h"

namespace {

std::filesystem::path contentFolder() {
    static const std::filesystem::path folder = [] {
        auto path =
            std::filesystem::temp_directory_path() / ("cr-fuzz-gltf-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path / "meshes");
        // The seeds' side buffer: a unit square's positions, normals and 16-bit indices.
        const float floats[24] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0,
                                  0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
        const std::uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        std::ofstream bin(path / "meshes" / "square.bin", std::ios::binary);
        bin.write(reinterpret_cast<const char*>(floats), sizeof floats);
        bin.write(reinterpret_cast<const char*>(indices), sizeof indices);
        return path;
    }();
    return folder;
}

bool inside(const cr::Bounds& b, cr::Vec3 p) {
    return p.x >= b.min.x && p.y >= b.min.y && p.z >= b.min.z && p.x <= b.max.x && p.y <= b.max.y &&
           p.z <= b.max.z;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path root = contentFolder();
    {
        std::ofstream out(root / "meshes" / "model.gltf", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    cr::GltfResult result = cr::loadGltf(root, "meshes/model.gltf");
    if (!result.mesh) {
        if (result.error.empty()) {
            __builtin_trap();
        }
        return 0;
    }
    const cr::MeshData& mesh = *result.mesh;
    if (mesh.indices.empty() || mesh.indices.size() % 3 != 0) {
        __builtin_trap();
    }
    for (std::uint32_t index : mesh.indices) {
        if (index >= mesh.vertices.size()) {
            __builtin_trap();
        }
    }
    for (const cr::MeshVertex& v : mesh.vertices) {
        if (!inside(mesh.bounds, v.position) || !(v.color.a >= 0 && v.color.a <= 1)) {
            __builtin_trap();
        }
    }
    return 0;
}
