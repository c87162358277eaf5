#include "platform/render/PngImage.h"

#include <stb_image.h>

#include <climits>
#include <cstring>

#include "platform/core/ContentFile.h"

namespace cr {

PngResult decodePng(std::span<const unsigned char> bytes, const std::string& name) {
    PngResult result;
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < sizeof kSignature ||
        std::memcmp(bytes.data(), kSignature, sizeof kSignature) != 0) {
        result.error = "not a PNG file";
        return result;
    }
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        result.error = "file too large";
        return result;
    }
    const auto size = static_cast<int>(bytes.size());
    int width = 0, height = 0, channels = 0;
    if (stbi_info_from_memory(bytes.data(), size, &width, &height, &channels) == 0) {
        result.error = std::string("unreadable PNG (") + stbi_failure_reason() + ")";
        return result;
    }
    if (width <= 0 || height <= 0 || width > kMaxTextureSide || height > kMaxTextureSide) {
        result.error = "image of " + std::to_string(width) + "x" + std::to_string(height) +
                       " is larger than " + std::to_string(kMaxTextureSide) + " a side";
        return result;
    }
    unsigned char* pixels =
        stbi_load_from_memory(bytes.data(), size, &width, &height, &channels, 4);
    if (pixels == nullptr) {
        result.error = std::string("unreadable PNG (") + stbi_failure_reason() + ")";
        return result;
    }
    auto image = std::make_shared<ImageData>();
    image->name = name;
    image->width = width;
    image->height = height;
    image->rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * height * 4);
    stbi_image_free(pixels);
    result.image = std::move(image);
    return result;
}

PngResult readPng(const std::filesystem::path& contentRoot, const std::string& name) {
    ContentFile file = readContentFile(contentRoot, name);
    if (!file.ok()) {
        return {nullptr, file.error};
    }
    return decodePng(file.bytes, name);
}

}  // namespace cr
