#pragma once
// PNG images that content names: textures and UI sprites. The file is read through the
// content-folder check (inside the folder, a regular file of bounded size), so a name cannot
// reach outside the folder or wait on a pipe; the header is checked before decoding, so a
// hostile one cannot ask for a huge allocation. Pixels come back as RGBA rows from the top.
#include <filesystem>
#include <span>
#include <string>

#include "platform/render/MeshData.h"

namespace cr {

constexpr int kMaxTextureSide = 8192;

struct PngResult {
    ImageRef image;     // null when it could not be read
    std::string error;  // why, without the name
};

// `name` is only kept in the image.
PngResult decodePng(std::span<const unsigned char> bytes, const std::string& name);
PngResult readPng(const std::filesystem::path& contentRoot, const std::string& name);

}  // namespace cr
