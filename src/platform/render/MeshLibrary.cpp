// Content named by scenes is loaded on first use and kept, failures included, so a bad file
// costs one log line however often it is drawn.
#include "platform/render/MeshLibrary.h"

#include "platform/core/Log.h"
#include "platform/render/GltfLoader.h"
#include "platform/render/PngImage.h"

namespace cr {

MeshLibrary::MeshLibrary(std::filesystem::path contentRoot, Log& log)
    : contentRoot_(std::move(contentRoot)), log_(log) {}

// Built-in shapes are looked up first, so a content file named like one is never reached. Names
// are compared as given: two spellings of one path load and hold the mesh twice.
MeshRef MeshLibrary::get(const std::string& name) {
    if (MeshRef shape = builtinMesh(name)) {
        return shape;
    }
    // A null found here is an earlier failure and is returned as it is, so a file mended while the
    // program runs stays null for the life of this library.
    if (auto it = loaded_.find(name); it != loaded_.end()) {
        return it->second;
    }
    GltfResult result = loadGltf(contentRoot_, name);
    if (!result.mesh) {
        log_.error("mesh \"" + name + "\": " + result.error);
    }
    loaded_.emplace(name, result.mesh);
    return result.mesh;
}

TextureLibrary::TextureLibrary(std::filesystem::path contentRoot, Log& log)
    : contentRoot_(std::move(contentRoot)), log_(log) {}

ImageRef TextureLibrary::get(const std::string& path) {
    if (auto it = loaded_.find(path); it != loaded_.end()) {
        return it->second;
    }
    PngResult result = readPng(contentRoot_, path);
    if (!result.image) {
        log_.error("texture \"" + path + "\": " + result.error);
    }
    loaded_.emplace(path, result.image);
    return result.image;
}

}  // namespace cr
