// tinygltf parses; everything it hands back is checked here before use, because it accepts
// accessors that read past their buffer view, buffer URIs that leave the folder and image
// buffer views past their buffer. So: the file is read through our own confined reader, the
// container and JSON are looked at first (images and textures dropped, as meshes carry their
// colours in materials), tinygltf's file access goes through callbacks that only open files
// beside the model, and the baker (GltfBaker.cpp) checks every offset.
#include "platform/render/GltfLoader.h"

#include <tiny_gltf.h>

#include <cctype>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/ContentFile.h"
#include "platform/core/ContentJson.h"
#include "platform/render/GltfLoaderDetail.h"

namespace cr {
namespace {

using gltf_detail::fits;

// --- file access for tinygltf: only files beside (or below) the model, inside the content
// folder.

struct FileAccess {
    // One FileAccess serves a whole load: the callbacks get it through tinygltf's user pointer,
    // and loadGltf reads the refusal afterwards.
    std::filesystem::path contentRoot;
    std::string modelFolder;  // the model's folder, relative to the content root
    std::string baseDir;      // what tinygltf prefixes external URIs with
    std::string refusal;      // why the first external file was refused
};

// The URI part of a path tinygltf built from our base folder; empty when it is not one.
std::string uriOf(const std::string& path, const FileAccess& access) {
    // A path equal to the base folder names no file, hence <= and not <. With base "/c/models/",
    // the path "/c/models/a.bin" gives "a.bin".
    if (path.size() <= access.baseDir.size() ||
        path.compare(0, access.baseDir.size(), access.baseDir) != 0) {
        return {};
    }
    return path.substr(access.baseDir.size());
}

// Reads an external buffer through the same reader as the model itself. The first failure with a
// usable URI is kept in access.refusal, so that later ones do not hide the cause.
ContentFile openExternal(const std::string& path, FileAccess& access) {
    ContentFile file;
    std::string uri = uriOf(path, access);
    if (uri.empty()) {
        file.error = "outside the model's folder";
        return file;
    }
    // The URI is judged by itself, before the model's folder is put in front of it.
    if (file.error = contentNameProblem(uri); !file.error.empty()) {
        if (access.refusal.empty()) {
            access.refusal = "buffer \"" + uri + "\": " + file.error;
        }
        return file;
    }
    // Names given to the reader are relative to the content root: folder "models/car" and URI
    // "wheel.bin" make "models/car/wheel.bin". A model directly in the root has an empty folder
    // and must not get a leading slash.
    std::string name = access.modelFolder.empty() ? uri : access.modelFolder + "/" + uri;
    file = readContentFile(access.contentRoot, name);
    if (!file.ok() && access.refusal.empty()) {
        access.refusal = "buffer \"" + uri + "\": " + file.error;
    }
    return file;
}

// Judges only the name and does not look at the disk, so true does not promise that the file is
// there. A missing file comes to light in readWholeFile. A refused name is recorded here because
// tinygltf may not go on to read a file it is told does not exist.
bool fileExists(const std::string& path, void* user) {
    auto& access = *static_cast<FileAccess*>(user);
    std::string uri = uriOf(path, access);
    if (uri.empty()) {
        return false;
    }
    // Reading decides; a refusal found here is reported the same way.
    if (auto problem = contentNameProblem(uri); !problem.empty()) {
        if (access.refusal.empty()) {
            access.refusal = "buffer \"" + uri + "\": " + problem;
        }
        return false;
    }
    return true;
}

// No "~" or variable expansion: a URI is a plain path.
std::string expandPath(const std::string& path, void*) {
    return path;
}

// The callback through which tinygltf gets the bytes of an external buffer. The error text also
// goes to tinygltf, but loadGltf prefers the recorded refusal.
bool readWholeFile(std::vector<unsigned char>* out, std::string* err, const std::string& path,
                   void* user) {
    ContentFile file = openExternal(path, *static_cast<FileAccess*>(user));
    if (!file.ok()) {
        if (err != nullptr) {
            *err = file.error;
        }
        return false;
    }
    *out = std::move(file.bytes);
    return true;
}

bool writeWholeFile(std::string* err, const std::string&, const std::vector<unsigned char>&,
                    void*) {
    if (err != nullptr) {
        *err = "writing is not allowed";
    }
    return false;
}

// Reports success without decoding, so an image that still reaches tinygltf's loader does not fail
// the model for that reason.
bool ignoreImage(tinygltf::Image*, const int, std::string*, std::string*, int, int,
                 const unsigned char*, int, void*) {
    return true;
}

// --- the container

std::uint32_t readU32(const std::vector<unsigned char>& bytes, std::size_t at) {
    // Puts the number together from its lowest byte up, so the result does not depend on the
    // machine's byte order or on alignment. The caller makes sure that at + 3 lies inside the
    // bytes.
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

void writeU32(std::vector<unsigned char>& bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
}

// A glTF file taken apart: its JSON text and, for the binary form, the BIN chunk. hasBin is
// separate from bin because a chunk may be there and be empty, and joinContainer then has to write
// it again.
struct Container {
    std::string json;
    std::vector<unsigned char> bin;
    bool binary = false;
    bool hasBin = false;
};

// Recognises the binary form by its first four bytes and treats the rest as JSON text. A binary
// file has a 12-byte header, then chunks that start with 8 bytes of length and type, so the JSON
// length is at 12, its type at 16 and its text at 20.
std::string splitContainer(const std::vector<unsigned char>& bytes, Container& c) {
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0) {
        c.binary = true;
        // Header and first chunk head together are 12 + 8 = 20 bytes, so the fixed reads below
        // stay inside the file.
        if (bytes.size() < 20) {
            return "truncated binary glTF header";
        }
        if (readU32(bytes, 4) != 2) {
            return "binary glTF version " + std::to_string(readU32(bytes, 4)) + " is not 2";
        }
        // From here on the header's length is the limit, and bytes after it are ignored. Holding
        // it in 64 bits keeps the sums of offsets and 32-bit lengths from wrapping.
        std::uint64_t length = readU32(bytes, 8);
        if (length > bytes.size()) {
            return "truncated binary glTF: header says " + std::to_string(length) +
                   " bytes, file has " + std::to_string(bytes.size());
        }
        std::uint64_t jsonLength = readU32(bytes, 12);
        if (readU32(bytes, 16) != 0x4E4F534Au || !fits(20, jsonLength, length)) {
            return "binary glTF without a whole JSON chunk";
        }
        c.json.assign(bytes.begin() + 20,
                      bytes.begin() + static_cast<std::ptrdiff_t>(20 + jsonLength));
        // With 100 bytes of JSON the second chunk's head is at 120 and its data at 128. A file
        // that ends right after the JSON is accepted, with hasBin left false; chunks after the
        // second are not read.
        std::uint64_t at = 20 + jsonLength;
        if (at < length) {
            if (!fits(at, 8, length)) {
                return "truncated binary glTF chunk header";
            }
            std::uint64_t binLength = readU32(bytes, static_cast<std::size_t>(at));
            if (readU32(bytes, static_cast<std::size_t>(at + 4)) != 0x004E4942u) {
                return "binary glTF second chunk is not BIN";
            }
            if (!fits(at + 8, binLength, length)) {
                return "truncated binary glTF BIN chunk";
            }
            auto begin = bytes.begin() + static_cast<std::ptrdiff_t>(at + 8);
            c.bin.assign(begin, begin + static_cast<std::ptrdiff_t>(binLength));
            c.hasBin = true;
        }
        return {};
    }
    std::size_t start = 0;
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        start = 3;  // UTF-8 byte order mark
    }
    while (start < bytes.size() && std::isspace(bytes[start]) != 0) {
        ++start;
    }
    if (start >= bytes.size() || bytes[start] != '{') {
        return "not a glTF file (neither binary nor JSON)";
    }
    // Starting at the brace drops the byte order mark and leading white space, so the text begins
    // with the '{' that cleanJson's short cut tests for.
    c.json.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());
    return {};
}

// Images and textures are dropped before tinygltf sees them: meshes take their colours from
// materials, and its image path reads buffer views unchecked.
std::string cleanJson(std::string& json) {
    // Well-formed JSON that names none of them (not even escaped) goes as it is: tinygltf reads
    // the same model from it as from the parsed and written-out copy.
    if (json.find("\\u") == std::string::npos && json.find("\"images\"") == std::string::npos &&
        json.find("\"textures\"") == std::string::npos &&
        json.find("\"samplers\"") == std::string::npos && json_detail::plainJson(json) &&
        json.front() == '{') {
        return {};
    }
    // The last argument turns exceptions off, so bad input gives a discarded value instead of a
    // throw.
    nlohmann::json document = nlohmann::json::parse(json, nullptr, false);
    if (document.is_discarded()) {
        return "malformed JSON";
    }
    if (!document.is_object()) {
        return "JSON is not an object";
    }
    // Erasing a key that is not there does nothing. Materials may still refer to the dropped
    // textures, but the baker reads only their baseColorFactor.
    document.erase("images");
    document.erase("textures");
    document.erase("samplers");
    json = document.dump();
    return {};
}

// Builds the binary file anew, since cleanJson may have changed the length of the JSON and with it
// the header's lengths and the BIN chunk's place. Chunks are padded to multiples of 4 as the
// format requires, the JSON with spaces and BIN with zeros.
std::vector<unsigned char> joinContainer(const Container& c) {
    std::string json = c.json;
    while (json.size() % 4 != 0) {
        json.push_back(' ');
    }
    std::vector<unsigned char> out;
    // Rounds up to a multiple of 4: 5 bytes give (5 + 3) / 4 * 4 = 8. With 12 bytes of padded JSON
    // the total is 12 + 8 + 12 + 8 + 8 = 48.
    std::size_t binPadded = (c.bin.size() + 3) / 4 * 4;
    std::size_t total = 12 + 8 + json.size() + (c.hasBin ? 8 + binPadded : 0);
    out.reserve(total);
    out.insert(out.end(), {'g', 'l', 'T', 'F'});
    writeU32(out, 2);
    writeU32(out, static_cast<std::uint32_t>(total));
    writeU32(out, static_cast<std::uint32_t>(json.size()));
    writeU32(out, 0x4E4F534Au);
    out.insert(out.end(), json.begin(), json.end());
    if (c.hasBin) {
        writeU32(out, static_cast<std::uint32_t>(binPadded));
        writeU32(out, 0x004E4942u);
        out.insert(out.end(), c.bin.begin(), c.bin.end());
        // Adds the zeros after BIN. Its length was written as the padded one, so the chunk would
        // be cut short without them.
        out.resize(total, 0);
    }
    return out;
}

// Cuts a message that may run over several lines to one. Line ends at the back are removed first,
// so a single line that ends in a break comes through whole.
std::string firstLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    if (auto end = text.find('\n'); end != std::string::npos) {
        text.resize(end);
    }
    return text;
}

}  // namespace

GltfResult loadGltf(const std::filesystem::path& contentRoot, const std::string& name) {
    GltfResult result;
    ContentFile file = readContentFile(contentRoot, name);
    if (!file.ok()) {
        result.error = file.error;
        return result;
    }
    Container container;
    if (result.error = splitContainer(file.bytes, container); !result.error.empty()) {
        return result;
    }
    if (result.error = cleanJson(container.json); !result.error.empty()) {
        return result;
    }

    FileAccess access;
    access.contentRoot = contentRoot;
    access.modelFolder = std::filesystem::path(name).parent_path().generic_string();
    access.baseDir = file.path.parent_path().string() + "/";

    tinygltf::TinyGLTF loader;
    loader.SetFsCallbacks({&fileExists, &expandPath, &readWholeFile, &writeWholeFile, &access});
    loader.SetImageLoader(&ignoreImage, nullptr);
    tinygltf::Model model;
    std::string error, warning;
    bool parsed = false;
    if (container.binary) {
        std::vector<unsigned char> glb = joinContainer(container);
        if (glb.size() > std::numeric_limits<unsigned int>::max()) {
            result.error = "too large";
            return result;
        }
        parsed = loader.LoadBinaryFromMemory(&model, &error, &warning, glb.data(),
                                             static_cast<unsigned int>(glb.size()), access.baseDir);
    } else {
        parsed = loader.LoadASCIIFromString(&model, &error, &warning, container.json.c_str(),
                                            static_cast<unsigned int>(container.json.size()),
                                            access.baseDir);
    }
    if (!access.refusal.empty()) {
        result.error = access.refusal;
        return result;
    }
    if (!parsed) {
        result.error = error.empty() ? "cannot be parsed" : firstLine(error);
        return result;
    }

    MeshData mesh;
    mesh.name = name;
    if (result.error = gltf_detail::bakeModel(model, mesh); !result.error.empty()) {
        return result;
    }
    result.mesh = std::make_shared<const MeshData>(std::move(mesh));
    return result;
}

}  // namespace cr
