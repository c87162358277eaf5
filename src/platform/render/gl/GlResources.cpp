/*
 * Keeps GPU copies of meshes and images, made the first time get() is asked for them. Both caches
 * look up by the source object's address and hold a weak reference beside the copy, so caching
 * does not keep the source alive. collect() frees copies whose source is gone. A hit does not
 * compare contents, so a source edited in place keeps its first upload. The other functions ask GL
 * what the renderer can do and build a single texture; all of it needs a current context.
 */
#include "platform/render/gl/GlResources.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <string>

namespace cr {

namespace {

// The held reference still points at this very object, not at one since freed.
template <class T>
bool sameSource(const std::weak_ptr<const T>& held, const std::shared_ptr<const T>& now) {
    // An address can be reused once its object is freed, so equal pointers prove nothing.
    // Ownership is compared instead: neither side ordering before the other means one shared
    // control block, and the weak reference keeps that block from being reused.
    return !held.owner_before(now) && !now.owner_before(held) && !held.expired();
}

}  // namespace

GlMeshCache::~GlMeshCache() {
    for (auto& [key, entry] : meshes_) {
        release(entry.gpu);
    }
}

void GlMeshCache::release(GlMesh& mesh) {
    glDeleteVertexArrays(1, &mesh.vertexArray);
    glDeleteBuffers(1, &mesh.vertexBuffer);
    glDeleteBuffers(1, &mesh.indexBuffer);
    // Sets the names back to 0, which GL ignores on deletion, so releasing the same entry twice
    // does no harm.
    mesh = {};
}

// Returns null for a missing or empty mesh, which drawBatch() skips. The pointer leads into the
// cache and ends when the entry is collected or replaced. An upload leaves no vertex array bound,
// so callers bind theirs afterwards.
const GlMesh* GlMeshCache::get(const MeshRef& mesh) {
    if (!mesh || mesh->vertices.empty() || mesh->indices.empty()) {
        return nullptr;
    }
    auto found = meshes_.find(mesh.get());
    if (found != meshes_.end()) {
        if (sameSource(found->second.source, mesh)) {
            return &found->second.gpu;
        }
        // Same address but another object: the old copy belongs to a mesh that no longer exists.
        release(found->second.gpu);
        meshes_.erase(found);
    }
    GlMesh gpu;
    glGenVertexArrays(1, &gpu.vertexArray);
    glGenBuffers(1, &gpu.vertexBuffer);
    glGenBuffers(1, &gpu.indexBuffer);
    glBindVertexArray(gpu.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(MeshVertex)),
                 mesh->vertices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    auto attribute = [&](GLuint index, GLint count, std::size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset));
    };
    attribute(0, 3, offsetof(MeshVertex, position));
    attribute(1, 3, offsetof(MeshVertex, normal));
    attribute(2, 2, offsetof(MeshVertex, uv));
    attribute(3, 4, offsetof(MeshVertex, color));
    // The index buffer binding is part of the vertex array's state, so it is made while that array
    // is bound and stays in place until after it is unbound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    gpu.indexCount = static_cast<int>(mesh->indices.size());
    Entry& entry = meshes_[mesh.get()];
    entry.source = mesh;
    entry.gpu = gpu;
    return &entry.gpu;
}

void GlMeshCache::collect() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.source.expired()) {
            release(it->second.gpu);
            // erase() returns the following entry, so the iterator advances here without touching
            // the removed one.
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

bool softwareRasterizer() {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString may return null, for instance without a context; the empty name then matches
    // nothing and the answer is false.
    const std::string name = renderer != nullptr ? renderer : "";
    for (const char* software : {"llvmpipe", "softpipe", "SwiftShader"}) {
        if (name.find(software) != std::string::npos) {
            return true;
        }
    }
    return false;
}

int maxAnisotropy() {
    if (softwareRasterizer()) {
        return 1;
    }
    // The limit below may be queried only where one of these extensions exists; elsewhere GL
    // reports an error for it.
    if (!epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") &&
        !epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic")) {
        return 1;
    }
    GLfloat most = 1;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &most);
    return std::max(1, static_cast<int>(most));
}

// Returns 0 unless the data holds exactly four bytes a pixel, so 2 by 2 needs 16. The width is
// widened before multiplying, because 32768 * 32768 * 4 would overflow an int. The new texture
// stays bound to the active unit. Pass an anisotropy above 1 only where maxAnisotropy() allows it.
unsigned uploadTexture(const ImageData& image, int anisotropy, bool blendMipmaps) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        return 0;
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, image.rgba.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    // Both choices read mipmaps, so the chain has to be generated or the texture would be
    // incomplete. The first blends two levels, the second takes the nearest one and saves half the
    // reads.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    blendMipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    if (anisotropy > 1) {
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                        static_cast<GLfloat>(anisotropy));
    }
    return texture;
}

GlTextureCache::~GlTextureCache() {
    for (auto& [key, entry] : textures_) {
        glDeleteTextures(1, &entry.texture);
    }
}

unsigned GlTextureCache::get(const ImageRef& image) {
    if (!image) {
        return 0;
    }
    auto found = textures_.find(image.get());
    if (found != textures_.end()) {
        if (sameSource(found->second.source, image)) {
            return found->second.texture;
        }
        glDeleteTextures(1, &found->second.texture);
        textures_.erase(found);
    }
    Entry& entry = textures_[image.get()];
    entry.source = image;
    // A rejected image is stored as 0 too, so it is not tried again on each draw; callers treat 0
    // as having no texture.
    entry.texture = uploadTexture(*image, anisotropy_, blendMipmaps_);
    return entry.texture;
}

// Entries holding 0 go the same way, as GL ignores that name.
void GlTextureCache::collect() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace cr
