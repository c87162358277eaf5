#pragma once
// glTF 2.0 models from the content folder, text (.gltf) or binary (.glb) as their first bytes
// say, baked into one mesh: every node of the scene with its transform, every triangle
// primitive, each primitive's base colour in its vertex colours, turned from glTF's axes into
// ours (a model's front stays +z, its right becomes +x). Files are untrusted: paths
// and buffer URIs stay inside the content folder, every accessor is checked against its
// buffer and every index against the vertex count before anything is read.
#include <filesystem>
#include <string>

#include "platform/render/MeshData.h"

namespace cr {

struct GltfResult {
    MeshRef mesh;       // null when the file cannot be used
    std::string error;  // the reason, when mesh is null
};

GltfResult loadGltf(const std::filesystem::path& contentRoot, const std::string& name);

}  // namespace cr
