#include "platform/render/PngImage.h"

#include <stb_image.h>

#include <climits>
#include <cstdint>
#include <cstring>

#include "platform/core/ContentFile.h"

namespace cr {

namespace {

std::uint32_t readBigEndian(const unsigned char* p) {
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]);
}

// The decoder grows its buffer to the size a chunk claims before it reads the chunk, so a
// few bytes claiming gigabytes would make it ask for them. Walked first, as it walks them: each
// chunk up to the end marker must lie within the file.
bool chunksFit(std::span<const unsigned char> bytes) {
    std::size_t at = 8;
    // Fewer bytes than a chunk's length and type cannot name a chunk to grow the buffer for.
    while (bytes.size() - at >= 8) {
        const std::size_t length = readBigEndian(&bytes[at]);
        if (length + 12 > bytes.size() - at) {
            return false;
        }
        if (std::memcmp(&bytes[at + 4], "IEND", 4) == 0) {
            return true;
        }
        at += 12 + length;
    }
    return true;  // no end marker: the decoder says so
}

}  // namespace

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
    if (!chunksFit(bytes)) {
        result.error = "a chunk runs past the end of the file (truncated?)";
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
