#pragma once
// Meshes by name: the built-in shapes, made in code, and glTF 2.0 files under the content
// folder. Each is loaded once and shared. A file that cannot be read (missing, outside the
// content folder, malformed, an accessor past its buffer) is logged once with its path and
// the reason, and reads as null; callers draw nothing for it.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "platform/render/MeshData.h"

namespace cr {

class Log;

// Unit-sized shapes centred on the origin: "cube" (1 m edges), "sphere" (1 m across),
// "cylinder" and "capsule" (1 m across, 2 m tall, along y), "plane" (10 m square facing up),
// "quad" (1 m square facing -z), "ramp" (1 m wedge rising towards +z), and for props "cone"
// (1 m across its foot, 2 m tall, along y) and "rock" (a faceted lump 1 m across, 1 m tall).
// Null for other names.
MeshRef builtinMesh(std::string_view name);

class MeshLibrary {
public:
    MeshLibrary(std::filesystem::path contentRoot, Log& log);
    MeshRef get(const std::string& name);

private:
    std::filesystem::path contentRoot_;
    Log& log_;
    std::map<std::string, MeshRef, std::less<>> loaded_;  // null entries: failed, logged
};

// PNG images under the content folder, loaded once; null (logged once) when unreadable.
class TextureLibrary {
public:
    TextureLibrary(std::filesystem::path contentRoot, Log& log);
    ImageRef get(const std::string& path);

private:
    std::filesystem::path contentRoot_;
    Log& log_;
    std::map<std::string, ImageRef, std::less<>> loaded_;
};

}  // namespace cr
