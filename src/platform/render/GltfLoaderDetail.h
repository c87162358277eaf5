#pragma once
// Private to platform/render: what the two halves of the glTF loader share. GltfLoader.cpp
// reads the file through the confined reader and checks the container before tinygltf parses
// it; GltfBaker.cpp turns the parsed model into one mesh.
#include <cstdint>
#include <string>

#include "platform/render/MeshData.h"

namespace tinygltf {
class Model;
}

namespace cr::gltf_detail {

// offset + length <= limit, without overflow.
inline bool fits(std::uint64_t offset, std::uint64_t length, std::uint64_t limit) {
    return offset <= limit && length <= limit - offset;
}

// Every node's primitives baked into `out` in our axes, with its bounds; empty when the model
// can be used, else why not.
std::string bakeModel(const tinygltf::Model& model, MeshData& out);

}  // namespace cr::gltf_detail
