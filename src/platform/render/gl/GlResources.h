#pragma once
// GPU copies of meshes and images, made on first use and kept while their source lives.
// Keyed by the source's address, with a weak reference beside it: a freed mesh whose address
// is reused by a new one is seen as gone (the weak reference no longer matches), and
// `collect` frees the GPU copies of sources that are gone.
#include <cstdint>
#include <map>
#include <memory>

#include "platform/render/MeshData.h"

namespace cr {

struct GlMesh {
    unsigned vertexArray = 0;
    unsigned vertexBuffer = 0;
    unsigned indexBuffer = 0;
    int indexCount = 0;
};

class GlMeshCache {
public:
    GlMeshCache() = default;
    GlMeshCache(const GlMeshCache&) = delete;
    GlMeshCache& operator=(const GlMeshCache&) = delete;
    ~GlMeshCache();

    // Null for a null or empty mesh.
    const GlMesh* get(const MeshRef& mesh);
    void collect();
    std::size_t size() const { return meshes_.size(); }

private:
    struct Entry {
        std::weak_ptr<const MeshData> source;
        GlMesh gpu;
    };
    static void release(GlMesh& mesh);
    std::map<const MeshData*, Entry> meshes_;
};

class GlTextureCache {
public:
    GlTextureCache() = default;
    GlTextureCache(const GlTextureCache&) = delete;
    GlTextureCache& operator=(const GlTextureCache&) = delete;
    ~GlTextureCache();

    // Textures made from now on filter with up to this many samples along a slanted surface,
    // within what the driver offers (1: none beyond trilinear).
    void setAnisotropy(int samples) { anisotropy_ = samples; }
    // False: each look-up reads one mipmap level, not a blend of two (half the cost).
    void setBlendMipmaps(bool blend) { blendMipmaps_ = blend; }

    // 0 for a null or malformed image.
    unsigned get(const ImageRef& image);
    void collect();
    std::size_t size() const { return textures_.size(); }

private:
    struct Entry {
        std::weak_ptr<const ImageData> source;
        unsigned texture = 0;
    };
    std::map<const ImageData*, Entry> textures_;
    int anisotropy_ = 1;
    bool blendMipmaps_ = true;
};

// An RGBA texture from rows top first, mipmapped and repeating, with up to `anisotropy`
// samples where the driver has anisotropic filtering; 0 when the size is wrong.
unsigned uploadTexture(const ImageData& image, int anisotropy = 1, bool blendMipmaps = true);

// Whether the current context draws on the CPU, where every sample is paid for in frame time.
bool softwareRasterizer();

// The most anisotropic samples the current context offers; 1 without the extension, and on a
// software rasterizer (there it multiplies the cost of every textured pixel).
int maxAnisotropy();

}  // namespace cr
