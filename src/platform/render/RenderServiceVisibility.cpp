// What the cameras see: renderers that moved are placed again (world matrix and bounds), each
// camera's frustum culls them, and objects whose renderers came into or left every view hear it
// after the draw. A pass whose view volume did not change tests again only what was placed
// anew; the events go out on transitions only, each object once, in a stable order.
#include "platform/render/RenderService.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Frustum.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"

namespace cr {

namespace {

constexpr Bounds kUnitBox{{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};

}  // namespace

// ---- placing --------------------------------------------------------------------------------

const MeshRef& RenderService::meshFor(MeshRenderer& renderer) {
    Renderer::Cache& cache = renderer.cache_;
    if (!cache.loadTried || cache.loadedName != renderer.mesh) {
        const MeshRef& made = renderer.madeMesh();
        cache.loaded = made && made->name == renderer.mesh ? made : meshes_.get(renderer.mesh);
        cache.loadedName = renderer.mesh;
        cache.loadTried = true;
        cache.generation = 0;
    }
    return cache.loaded;
}

void RenderService::settleVisibility() {
    if (!visibilityOwed_) {
        return;
    }
    visibilityOwed_ = false;
    catchUpPlacement();
    reshapeAll();
    cullAll();
    noteVisibility(false);
}

void RenderService::noteMoved(Renderer& renderer) {
    if (renderer.cache_.moved) {
        return;
    }
    renderer.cache_.moved = true;
    moved_.push_back(&renderer);
    // Its transform and those above keep their pose at each draw until it is placed again.
    for (Transform* t = &renderer.transform(); t != nullptr; t = t->parent()) {
        t->keepPosesAt(&drawCount_);
    }
}

// Places the renderers that moved, as at the last draw. One whose transform has moved on
// since stays on the list for the next draw.
void RenderService::placeMoved() {
    parentWorlds_.clear();
    std::size_t kept = 0;
    for (Renderer* renderer : moved_) {
        if (place(*renderer)) {
            moved_[kept++] = renderer;
        } else {
            renderer->cache_.moved = false;
        }
    }
    moved_.resize(kept);
}

void RenderService::catchUpPlacement() {
    if (placementOwed_) {
        placementOwed_ = false;
        placeMoved();
    }
}

// The world matrix and bounds again, for a renderer whose transform moved. Returns whether
// it moved on after the last draw; if not, reading its pose arms its watch for the next move.
bool RenderService::place(Renderer& renderer) {
    Renderer::Cache& cache = renderer.cache_;
    const Transform& t = renderer.transform();
    bool movedOn = false;
    cache.pose = worldOf(t, movedOn);
    cache.placed = true;
    reshape(renderer, true);
    if (!movedOn) {
        (void)t.version();
    }
    return movedOn;
}

// World matrix (for a sprite) and bounds from the pose, when the mesh or a sprite's size is not
// what they were worked out for.
bool RenderService::reshape(Renderer& renderer, bool force) {
    Renderer::Cache& cache = renderer.cache_;
    bool sprite = renderer.kind() == Renderer::Kind::Sprite;
    Vec2 size = sprite ? static_cast<SpriteRenderer&>(renderer).size : Vec2{};
    const MeshData* data = sprite ? nullptr : meshFor(static_cast<MeshRenderer&>(renderer)).get();
    if (!force && cache.placedMesh == data && cache.placedSize == size) {
        return false;
    }
    cache.placedDraw = drawCount_;
    cache.placedMesh = data;
    cache.placedSize = size;
    if (sprite) {
        cache.world = cache.pose * Mat4::scaling({size.x, size.y, 1});
        cache.bounds = transformBounds(cache.world, {{-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}});
    } else {
        cache.world = cache.pose;
        cache.bounds = transformBounds(cache.pose, data != nullptr ? data->bounds : kUnitBox);
    }
    cache.center = cache.bounds.center();
    cache.radius = cache.bounds.extents().length();
    return true;
}

// A mesh or a size is set directly on the component: looked at when the frame or visibility is
// worked out. Returns whether any changed.
bool RenderService::reshapeAll() {
    bool any = false;
    for (Renderer* renderer : renderers_) {
        if (renderer->cache_.placed) {
            any = reshape(*renderer, false) || any;
        }
    }
    return any;
}

// The same product as worldMatrix(), from the local values as at the last draw, with each
// parent's worked out once per placing.
Mat4 RenderService::worldOf(const Transform& transform, bool& movedOn) {
    Transform::LocalPose pose = transform.localPoseAt(drawCount_, movedOn);
    Mat4 local = Mat4::trs(pose.position, pose.rotation, pose.scale);
    const Transform* parent = transform.parent();
    if (parent == nullptr) {
        return local;
    }
    // Siblings are placed one after the other: the latest few parents are enough to look in.
    constexpr std::size_t kLookBack = 16;
    std::size_t from = parentWorlds_.size() > kLookBack ? parentWorlds_.size() - kLookBack : 0;
    for (std::size_t i = parentWorlds_.size(); i > from; --i) {
        const ParentWorld& known = parentWorlds_[i - 1];
        if (known.transform == parent) {
            movedOn = movedOn || known.movedOn;
            return known.world * local;
        }
    }
    bool parentMovedOn = false;
    Mat4 above = worldOf(*parent, parentMovedOn);
    parentWorlds_.push_back({parent, above, parentMovedOn});
    movedOn = movedOn || parentMovedOn;
    return above * local;
}

// ---- culling --------------------------------------------------------------------------------

// The camera's own matrices, with the screen size this draw already asked for.
void RenderService::setView(const Camera& camera, Vec2 screen, CameraView& view) {
    view.view = camera.viewMatrix();
    view.projection = camera.projectionMatrix(screen.y > 0 ? screen.x / screen.y : 1.0f);
    view.position = camera.transform().position();
    view.forward = camera.transform().forward();
    view.nearPlane = camera.nearClipPlane;
    view.farPlane = camera.farClipPlane;
    view.fieldOfView = camera.fieldOfView;
    view.clearToSky = camera.clearFlags == CameraClear::Sky;
    view.clearColorBuffer = camera.clearFlags != CameraClear::DepthOnly;
    view.clearColor = camera.backgroundColor;
    view.depth = static_cast<int>(camera.depth);
}

void RenderService::forgetViews(std::size_t from) {
    for (std::size_t k = from; k < keptViews_.size(); ++k) {
        keptViews_[k].valid = false;
    }
}

void RenderService::cullAll() {
    seen_.assign(renderers_.size(), 0);
    for (std::size_t i = 0; i < frame_.passes.size(); ++i) {
        cull(i, frame_.passes[i].camera);
    }
    // A pass that is gone keeps no view: renderers stop updating what it saw.
    forgetViews(frame_.passes.size());
}

// What any camera sees, for the visibility events. A pass whose view volume is unchanged
// tests again only the renderers placed anew in this draw.
void RenderService::cull(std::size_t pass, const CameraView& view) {
    Mat4 viewProjection = view.projection * view.view;
    Frustum frustum(viewProjection);
    bool kept = pass < kKeptViews;
    bool same = false;
    if (kept) {
        if (keptViews_.size() <= pass) {
            keptViews_.resize(pass + 1);
        }
        KeptView& last = keptViews_[pass];
        same = last.valid && last.viewProjection == viewProjection;
        last = {viewProjection, true};
    }
    std::uint32_t bit = kept ? 1u << pass : 0u;
    for (std::size_t i = 0; i < renderers_.size(); ++i) {
        Renderer::Cache& cache = renderers_[i]->cache_;
        bool inView = false;
        if (same && cache.placedDraw != drawCount_) {
            inView = (cache.seenBy & bit) != 0;
        } else {
            inView = frustum.intersects(cache.bounds, cache.center, cache.radius);
            cache.seenBy = inView ? (cache.seenBy | bit) : (cache.seenBy & ~bit);
        }
        if (inView) {
            seen_[i] = 1;
        }
    }
}

// ---- visibility -----------------------------------------------------------------------------

// `tell`: call the hooks; without, only what each object last heard is kept up to date.
void RenderService::noteVisibility(bool tell) {
    changes_.clear();
    for (std::size_t i = 0; i < renderers_.size(); ++i) {
        Renderer& r = *renderers_[i];
        bool seen = seen_[i] != 0;
        if (seen != r.slot_.visible) {
            r.slot_.visible = seen;
            changes_.push_back({Handle<GameObject>(&r.gameObject()), r.slot_.objectVisible});
        }
    }
    changes_.insert(changes_.end(), pendingChanges_.begin(), pendingChanges_.end());
    pendingChanges_.clear();
    if (changes_.empty()) {
        return;
    }
    // Each object once, in the order its first change was seen, so a replay hears the same.
    changedObjects_.clear();
    std::vector<VisibilityChange> changes;
    changes.swap(changes_);
    for (const VisibilityChange& change : changes) {
        GameObject* object = change.object.get();
        if (object == nullptr || !changedObjects_.insert(object).second) {
            continue;
        }
        bool wasVisible = false;
        for (const VisibilityChange& other : changes) {
            if (other.object.get() == object) {
                wasVisible = wasVisible || other.wasVisible;
            }
        }
        deliverVisibility(*object, wasVisible, tell);
    }
    changes.clear();
    changes_.swap(changes);
}

void RenderService::deliverVisibility(GameObject& object, bool wasVisible, bool tell) {
    bool isVisible = false;
    for (const auto& component : object.components()) {
        auto* r = dynamic_cast<Renderer*>(component.get());
        if (r == nullptr || r->isDestroyed()) {
            continue;
        }
        wasVisible = wasVisible || r->slot_.objectVisible;
        isVisible = isVisible || (r->slot_.index >= 0 && r->slot_.visible);
    }
    for (const auto& component : object.components()) {
        if (auto* r = dynamic_cast<Renderer*>(component.get())) {
            r->slot_.objectVisible = isVisible;
        }
    }
    if (wasVisible == isVisible || !tell) {
        return;
    }
    // The hooks may add, remove or switch components: walk a snapshot.
    listeners_.clear();
    for (const auto& component : object.components()) {
        listeners_.emplace_back(component.get());
    }
    std::vector<Handle<Behaviour>> listeners;
    listeners.swap(listeners_);
    for (const Handle<Behaviour>& handle : listeners) {
        Behaviour* b = handle.get();
        if (b == nullptr || !b->isActiveAndEnabled()) {
            continue;
        }
        if (isVisible) {
            object.scene().guarded(*b, "onBecameVisible", [b] { b->onBecameVisible(); });
        } else {
            object.scene().guarded(*b, "onBecameInvisible", [b] { b->onBecameInvisible(); });
        }
    }
    listeners.clear();
    listeners_.swap(listeners);
}

}  // namespace cr
