// Content named by scenes is loaded on first use and kept, failures included, so a bad file
// costs one log line however often it is drawn.
#include "platform/render/MeshLibrary.h"

#include <stb_image.h>

#include <cstring>

#include "platform/core/Log.h"
#include "platform/core/ContentFile.h"
#include "platform/render/GltfLoader.h"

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

namespace {

// Bounds the decoded size: 8192 x 8192 at 4 bytes a pixel is 256 MiB.
constexpr int kMaxTextureSide = 8192;

struct ImageResult {
    ImageRef image;
    std::string error;
};

ImageResult loadPng(const std::filesystem::path& contentRoot, const std::string& name) {
    ImageResult result;
    ContentFile file = readContentFile(contentRoot, name);
    if (!file.ok()) {
        result.error = file.error;
        return result;
    }
    // stb_image picks a decoder by content and knows more formats than PNG, so without this test a
    // JPEG under any name would load. The length is compared first to keep memcmp inside the
    // buffer.
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.bytes.size() < sizeof kSignature ||
        std::memcmp(file.bytes.data(), kSignature, sizeof kSignature) != 0) {
        result.error = "not a PNG file";
        return result;
    }
    auto size = static_cast<int>(file.bytes.size());
    int width = 0, height = 0, channels = 0;
    // Checked before decoding so a hostile header cannot ask for a huge allocation.
    if (stbi_info_from_memory(file.bytes.data(), size, &width, &height, &channels) == 0) {
        result.error = std::string("unreadable PNG (") + stbi_failure_reason() + ")";
        return result;
    }
    // Zero sides end here too and share the "larger than" message.
    if (width <= 0 || height <= 0 || width > kMaxTextureSide || height > kMaxTextureSide) {
        result.error = "image of " + std::to_string(width) + "x" + std::to_string(height) +
                       " is larger than " + std::to_string(kMaxTextureSide) + " a side";
        return result;
    }
    // The final 4 makes stb_image expand to RGBA whatever the file holds; `channels` still reports
    // the file's own count, so it must not be used to size the copy.
    unsigned char* pixels =
        stbi_load_from_memory(file.bytes.data(), size, &width, &height, &channels, 4);
    if (pixels == nullptr) {
        result.error = std::string("unreadable PNG (") + stbi_failure_reason() + ")";
        return result;
    }
    auto image = std::make_shared<ImageData>();
    image->name = name;
    image->width = width;
    image->height = height;
    // The cast comes first so the product is worked out in size_t, not int. The pixels are copied
    // because stb_image's buffer has to go back through stbi_image_free.
    image->rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * height * 4);
    stbi_image_free(pixels);
    result.image = std::move(image);
    return result;
}

}  // namespace

TextureLibrary::TextureLibrary(std::filesystem::path contentRoot, Log& log)
    : contentRoot_(std::move(contentRoot)), log_(log) {}

ImageRef TextureLibrary::get(const std::string& path) {
    if (auto it = loaded_.find(path); it != loaded_.end()) {
        return it->second;
    }
    ImageResult result = loadPng(contentRoot_, path);
    if (!result.image) {
        log_.error("texture \"" + path + "\": " + result.error);
    }
    loaded_.emplace(path, result.image);
    return result.image;
}

}  // namespace cr
