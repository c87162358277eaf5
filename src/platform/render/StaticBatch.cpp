/*
 * Enabling registers the batch with the render service; the merging itself waits for start, and is
 * repeated on each later enabling. collect claims renderers by setting the batched flag in their
 * cache, merge builds the parts from those claimed members that are enabled, and release hands the
 * flags back. The member list stays fixed between collects, so refresh only changes which members
 * are merged in. With no render service, nothing is claimed.
 */
#include "platform/render/StaticBatch.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Matrix.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderService.h"

namespace cr {

namespace {

Mat4 transposed(const Mat4& m) {
    Mat4 t;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            t.at(row, column) = m.at(column, row);
        }
    }
    return t;
}

void grow(Bounds& bounds, Vec3 p, bool first) {
    if (first) {
        bounds = {p, p};
        return;
    }
    bounds.min = {std::min(bounds.min.x, p.x), std::min(bounds.min.y, p.y),
                  std::min(bounds.min.z, p.z)};
    bounds.max = {std::max(bounds.max.x, p.x), std::max(bounds.max.y, p.y),
                  std::max(bounds.max.z, p.z)};
}

void collectFrom(GameObject& object, std::vector<MeshRenderer*>& found) {
    for (MeshRenderer* r : object.getComponents<MeshRenderer>()) {
        found.push_back(r);
    }
    for (GameObject* child : object.children()) {
        collectFrom(*child, found);
    }
}

}  // namespace

void StaticBatch::start() {
    started_ = true;
    if (auto* service = engine().find<RenderService>()) {
        collect(*service);
        merge(*service);
    }
}

void StaticBatch::onEnable() {
    auto* service = engine().find<RenderService>();
    if (service == nullptr) {
        return;
    }
    service->add(*this);
    // Before start this only registers. After a disable has released the members, they must be
    // claimed again here, as start set the flag only once.
    if (started_) {
        collect(*service);
        merge(*service);
    }
}

void StaticBatch::onDisable() {
    if (auto* service = engine().find<RenderService>()) {
        service->remove(*this);
    }
    release();
}

void StaticBatch::collect(RenderService&) {
    // Our own flags must be dropped first, or the test below would skip the members we already
    // hold.
    release();
    std::vector<MeshRenderer*> found;
    collectFrom(gameObject(), found);
    for (MeshRenderer* r : found) {
        // A renderer claimed by another batch in the same subtree stays with it, so it is not
        // merged twice.
        if (r->cache_.batched || r->material().transparent) {
            continue;
        }
        r->cache_.batched = true;
        members_.push_back({Handle<MeshRenderer>(r), false});
    }
}

void StaticBatch::merge(RenderService& service) {
    parts_.clear();
    std::vector<MeshData> merged;
    Mat4 toBatch = worldMatrix(transform()).inverse();
    for (Member& member : members_) {
        MeshRenderer* r = member.renderer.get();
        // Recorded for every member, since refresh compares against it.
        member.drawn = r != nullptr && r->isActiveAndEnabled();
        if (!member.drawn) {
            continue;
        }
        const MeshRef& mesh = service.meshFor(*r);
        if (!mesh) {
            continue;
        }
        const Material& material = r->material();
        std::size_t slot = 0;
        // Parts differ by material or shadow flag: two red casters and one red non-caster give two
        // parts. parts_ and merged grow together, so one slot indexes both.
        while (slot < parts_.size() &&
               !(parts_[slot].material == material && parts_[slot].castShadows == r->castShadows)) {
            ++slot;
        }
        if (slot == parts_.size()) {
            parts_.push_back({nullptr, material, r->castShadows});
            merged.emplace_back();
            merged.back().name = gameObject().name() + " (static batch)";
        }
        MeshData& into = merged[slot];
        // Member space to world, then to batch space: with no turn or scale, a member at x 12
        // under a batch at x 10 is moved by 2.
        Mat4 place = toBatch * worldMatrix(r->transform());
        // The inverse transpose keeps normals perpendicular to surfaces scaled unequally.
        Mat4 turnNormals = transposed(place.inverse());
        // Indices count from the mesh's own first vertex: after 24 merged vertices, index 3
        // becomes 27.
        auto base = static_cast<std::uint32_t>(into.vertices.size());
        for (const MeshVertex& v : mesh->vertices) {
            MeshVertex moved = v;
            moved.position = place.transformPoint(v.position);
            moved.normal = turnNormals.transformDirection(v.normal).normalized();
            grow(into.bounds, moved.position, into.vertices.empty());
            into.vertices.push_back(moved);
        }
        for (std::uint32_t index : mesh->indices) {
            into.indices.push_back(base + index);
        }
    }
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        parts_[i].mesh = std::make_shared<const MeshData>(std::move(merged[i]));
    }
}

void StaticBatch::refresh(RenderService& service) {
    for (const Member& member : members_) {
        MeshRenderer* r = member.renderer.get();
        // A destroyed renderer counts as switched off. One merge covers every change, so the loop
        // ends there.
        if ((r != nullptr && r->isActiveAndEnabled()) != member.drawn) {
            merge(service);
            return;
        }
    }
}

void StaticBatch::release() {
    for (const Member& member : members_) {
        if (MeshRenderer* r = member.renderer.get()) {
            r->cache_.batched = false;
        }
    }
    members_.clear();
    parts_.clear();
}

}  // namespace cr
