#pragma once
// Draws the mesh renderers of its object's subtree that never move as one mesh per material:
// at start their meshes are merged, in this object's space, into one buffer each, and the
// renderers stop drawing on their own (they keep their visibility events). A member switched
// on or off later is merged in or left out again, so the batch always shows what is enabled.
// Transparent members are left to draw on their own, since they need sorting.
#include <cstdint>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Handle.h"
#include "platform/render/Material.h"
#include "platform/render/MeshData.h"
#include "platform/render/RenderSlot.h"

namespace cr {

class MeshRenderer;
class RenderService;

class StaticBatch : public Behaviour {
public:
    struct Part {
        MeshRef mesh;  // in this object's space
        Material material;
        bool castShadows = true;
        std::uint32_t meshId = 0;  // the render service's lookups
        std::uint32_t materialId = 0;
        std::uint32_t generation = 0;
    };

    StaticBatch() = default;
    // A copy merges its own subtree when it starts.
    StaticBatch(const StaticBatch& other) : Behaviour(other) {}

    void start() override;
    void onEnable() override;
    void onDisable() override;

    const std::vector<Part>& parts() const { return parts_; }
    int memberCount() const { return static_cast<int>(members_.size()); }

    static void describe(Describe<StaticBatch>&) {}

private:
    friend class RenderService;
    struct Member {
        Handle<MeshRenderer> renderer;
        bool drawn = false;  // enabled on an active object when last merged
    };
    void collect(RenderService& service);
    void merge(RenderService& service);
    // Merges again when a member was switched on or off since the last merge.
    void refresh(RenderService& service);
    void release();

    std::vector<Member> members_;
    std::vector<Part> parts_;
    bool started_ = false;
    RenderSlot slot_;
};

}  // namespace cr
