#pragma once
// The base of what draws into the world (meshes, sprites). A renderer takes part in drawing
// and in visibility while it is enabled on an active object: its object is visible while any
// camera's view meets the world bounds of any of its renderers.
#include <cstdint>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Matrix.h"
#include "platform/render/MeshData.h"
#include "platform/render/RenderSlot.h"

namespace cr {

class RenderService;

class Renderer : public Behaviour {
public:
    enum class Kind { Mesh, Sprite };

    void onEnable() override;
    void onDisable() override;

    virtual Bounds worldBounds() const = 0;
    // Seen by a camera in the last drawn frame.
    bool isVisible() const;
    Kind kind() const { return kind_; }

protected:
    explicit Renderer(Kind kind) : kind_(kind) {}
    // The mesh drawn, read on first need once the renderer has been enabled.
    const MeshRef& loadedMesh() const;
    bool batchedFlag() const { return cache_.batched; }
    // The mesh is looked up again when next needed, even under the same name.
    void meshChanged() { cache_.loadTried = false; }

private:
    friend class RenderService;
    friend class StaticBatch;

    // The render service's lookups, kept so a frame needs no searching; a copy starts
    // without them, except the shared mesh.
    struct Cache {
        MeshRef loaded;
        std::string loadedName;  // what `loaded` was loaded for
        bool loadTried = false;
        Material material;  // what the ids were looked up for
        std::uint32_t materialId = 0;
        std::uint32_t meshId = 0;
        std::uint32_t generation = 0;  // the service's table generation; 0: never looked up
        bool batched = false;          // drawn by a static batch instead
        // World matrix and bounds, kept until the transform, the mesh or the size changes.
        bool placed = false;
        bool moved = false;  // on the service's list of renderers to place again
        const MeshData* placedMesh = nullptr;
        Vec2 placedSize;
        Mat4 pose;   // the transform's world matrix
        Mat4 world;  // what is drawn: the pose, scaled to a sprite's size
        Bounds bounds;
        Vec3 center;  // of the sphere around `bounds`, for a quick cull
        float radius = 0;
        std::uint64_t placedDraw = 0;  // the draw that last worked them out
        std::uint32_t seenBy = 0;      // bit k: in the view of pass k at the last draw
        Cache() = default;
        Cache(const Cache& other)
            : loaded(other.loaded), loadedName(other.loadedName), loadTried(other.loadTried) {}
        Cache& operator=(const Cache&) = delete;
    };

    // Puts the renderer on its service's list to place again when its transform moves.
    struct MoveWatch final : TransformWatch {
        MoveWatch() = default;
        MoveWatch(const MoveWatch&) : TransformWatch() {}
        MoveWatch& operator=(const MoveWatch&) { return *this; }
        void poseChanged() override;
        Renderer* renderer = nullptr;
        RenderService* service = nullptr;
    };

    Kind kind_;
    RenderSlot slot_;
    Cache cache_;
    MoveWatch moveWatch_;
};

}  // namespace cr
