#include "platform/render/RenderService.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Frustum.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SceneLighting.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/StaticBatch.h"
#include "platform/render/TextMesh.h"

namespace cr {

namespace {

// Colours that change every frame would grow the material table without end.
constexpr std::size_t kMaxMaterials = 4096;

constexpr Bounds kUnitBox{{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};

// Swap-and-pop lists: the slot on each item says where it is, so leaving costs O(1).
template <class T, class SlotOf>
void enlist(std::vector<T*>& list, T& item, SlotOf slotOf) {
    RenderSlot& slot = slotOf(item);
    if (slot.index >= 0) {
        return;
    }
    slot.index = static_cast<int>(list.size());
    list.push_back(&item);
}

template <class T, class SlotOf>
void delist(std::vector<T*>& list, T& item, SlotOf slotOf) {
    RenderSlot& slot = slotOf(item);
    if (slot.index < 0 || slot.index >= static_cast<int>(list.size()) ||
        list[static_cast<std::size_t>(slot.index)] != &item) {
        slot.index = -1;
        return;
    }
    T* last = list.back();
    list[static_cast<std::size_t>(slot.index)] = last;
    slotOf(*last).index = slot.index;
    list.pop_back();
    slot.index = -1;
}

bool isTransparent(const Material& material) {
    return material.transparent;
}

}  // namespace

RenderService::RenderService(Engine& engine, std::filesystem::path contentRoot,
                             ScreenSizeSource screenSize)
    : engine_(engine),
      screenSize_(std::move(screenSize)),
      meshes_(contentRoot, engine.log()),
      textures_(contentRoot, engine.log()),
      quad_(builtinMesh("quad")) {}

Vec2 RenderService::screenSize() const {
    if (screenSize_) {
        Vec2 size = screenSize_();
        if (size.x > 0 && size.y > 0) {
            return size;
        }
    }
    return kDefaultScreenSize;
}

// ---- enlisting ------------------------------------------------------------------------------

void RenderService::add(Camera& camera) {
    buildFrame();
    enlist(cameras_, camera, [](Camera& c) -> RenderSlot& { return c.slot_; });
}
void RenderService::remove(Camera& camera) {
    buildFrame();
    delist(cameras_, camera, [](Camera& c) -> RenderSlot& { return c.slot_; });
}
void RenderService::add(Renderer& renderer) {
    buildFrame();
    enlist(renderers_, renderer, [](Renderer& r) -> RenderSlot& { return r.slot_; });
    renderer.cache_.placed = false;  // culled afresh: its kept results are from before it left
    if (renderer.kind() == Renderer::Kind::Mesh) {
        meshFor(static_cast<MeshRenderer&>(renderer));
    }
}
void RenderService::remove(Renderer& renderer) {
    buildFrame();
    delist(renderers_, renderer, [](Renderer& r) -> RenderSlot& { return r.slot_; });
    // Leaving counts as going out of view; the object hears it after the next draw.
    if (renderer.slot_.visible && !unloading_) {
        pendingChanges_.push_back(
            {Handle<GameObject>(&renderer.gameObject()), renderer.slot_.objectVisible});
    }
    renderer.slot_.visible = false;
}
void RenderService::add(ParticleSystem& system) {
    buildFrame();
    enlist(particleSystems_, system, [](ParticleSystem& p) -> RenderSlot& { return p.slot_; });
}
void RenderService::remove(ParticleSystem& system) {
    buildFrame();
    delist(particleSystems_, system, [](ParticleSystem& p) -> RenderSlot& { return p.slot_; });
}
void RenderService::add(TextMesh& text) {
    buildFrame();
    enlist(texts_, text, [](TextMesh& t) -> RenderSlot& { return t.slot_; });
}
void RenderService::remove(TextMesh& text) {
    buildFrame();
    delist(texts_, text, [](TextMesh& t) -> RenderSlot& { return t.slot_; });
}
void RenderService::add(SceneLighting& lighting) {
    buildFrame();
    enlist(lightings_, lighting, [](SceneLighting& l) -> RenderSlot& { return l.slot_; });
}
void RenderService::remove(SceneLighting& lighting) {
    buildFrame();
    delist(lightings_, lighting, [](SceneLighting& l) -> RenderSlot& { return l.slot_; });
}
void RenderService::add(StaticBatch& batch) {
    buildFrame();
    enlist(batches_, batch, [](StaticBatch& b) -> RenderSlot& { return b.slot_; });
}
void RenderService::remove(StaticBatch& batch) {
    buildFrame();
    delist(batches_, batch, [](StaticBatch& b) -> RenderSlot& { return b.slot_; });
}

void RenderService::sceneUnloading(Engine&, Scene&) {
    buildFrame();  // a capture after the switch shows the last drawn frame
    unloading_ = true;
}

void RenderService::sceneLoaded(Engine&, Scene&) {
    unloading_ = false;
    pendingChanges_.clear();
    // Meshes and materials of the old scene go; renderers look theirs up again.
    ++generation_;
    meshTable_.clear();
    meshIds_.clear();
    materialTable_.clear();
}

// ---- lookups --------------------------------------------------------------------------------

const MeshRef& RenderService::meshFor(MeshRenderer& renderer) {
    Renderer::Cache& cache = renderer.cache_;
    if (!cache.loadTried || cache.loadedName != renderer.mesh) {
        cache.loaded = meshes_.get(renderer.mesh);
        cache.loadedName = renderer.mesh;
        cache.loadTried = true;
        cache.generation = 0;
    }
    return cache.loaded;
}

std::uint32_t RenderService::meshId(const MeshRef& mesh) {
    auto [it, added] =
        meshIds_.try_emplace(mesh.get(), static_cast<std::uint32_t>(meshTable_.size()));
    if (added) {
        meshTable_.push_back(mesh);
    }
    return it->second;
}

std::uint32_t RenderService::materialId(const Material& material) {
    for (std::size_t i = 0; i < materialTable_.size(); ++i) {
        if (materialTable_[i].material == material) {
            return static_cast<std::uint32_t>(i);
        }
    }
    ImageRef texture = material.texture.empty() ? nullptr : textures_.get(material.texture);
    materialTable_.push_back({material, std::move(texture)});
    return static_cast<std::uint32_t>(materialTable_.size() - 1);
}

// Material first, so that state changes stay few; then mesh; shadow casting last.
std::uint64_t RenderService::sortKey(std::uint32_t material, std::uint32_t mesh,
                                     bool castShadows) const {
    return (static_cast<std::uint64_t>(material) << 32) |
           (static_cast<std::uint64_t>(mesh & 0x7fffffffu) << 1) | (castShadows ? 1u : 0u);
}

// ---- the frame ------------------------------------------------------------------------------

const RenderFrame& RenderService::lastFrame() {
    buildFrame();
    return frame_;
}

int RenderService::drawCalls() {
    buildFrame();
    return drawCalls_;
}

void RenderService::draw(Engine&) {
    framePending_ = false;  // the last one went unread
    ++drawCount_;
    if (materialTable_.size() > kMaxMaterials) {
        ++generation_;
        materialTable_.clear();
        meshTable_.clear();
        meshIds_.clear();
    }
    Vec2 size = screenSize();
    frame_.width = static_cast<int>(size.x);
    frame_.height = static_cast<int>(size.y);
    frame_.environment = lightings_.empty() ? Environment{} : lightings_.front()->environment();

    placeRenderers();
    prepareBatches();

    cameraOrder_.assign(cameras_.begin(), cameras_.end());
    // By depth; ties keep the order in which the cameras came live.
    std::stable_sort(cameraOrder_.begin(), cameraOrder_.end(),
                     [](const Camera* a, const Camera* b) {
                         if (a->depth != b->depth) {
                             return a->depth < b->depth;
                         }
                         return a->slot_.index < b->slot_.index;
                     });
    frame_.passes.resize(cameraOrder_.size());
    seen_.assign(renderers_.size(), 0);
    for (std::size_t i = 0; i < cameraOrder_.size(); ++i) {
        setView(*cameraOrder_[i], frame_.passes[i].camera);
        cull(i, frame_.passes[i].camera);
    }
    // A pass that is gone keeps no view: renderers stop updating what it saw.
    for (std::size_t k = cameraOrder_.size(); k < keptViews_.size(); ++k) {
        keptViews_[k].valid = false;
    }
    framePending_ = true;

    if (backend_ != nullptr) {
        buildFrame();
        backend_->render(frame_);
        drawCalls_ = backend_->drawCalls();
    }
    noteVisibility();
}

void RenderService::placeRenderers() {
    for (Renderer* renderer : renderers_) {
        if (renderer->kind() == Renderer::Kind::Mesh) {
            placeRenderer(*renderer, meshFor(static_cast<MeshRenderer&>(*renderer)));
        } else {
            placeRenderer(*renderer, quad_);
        }
    }
}

// World matrix and bounds again only when the transform (or an ancestor), the mesh or a
// sprite's size changed since they were last worked out.
void RenderService::placeRenderer(Renderer& renderer, const MeshRef& mesh) const {
    Renderer::Cache& cache = renderer.cache_;
    const Transform& t = renderer.transform();
    std::uint64_t version = t.version();
    bool sprite = renderer.kind() == Renderer::Kind::Sprite;
    Vec2 size = sprite ? static_cast<SpriteRenderer&>(renderer).size : Vec2{};
    const MeshData* data = sprite ? nullptr : mesh.get();
    if (cache.placed && cache.placedVersion == version && cache.placedMesh == data &&
        cache.placedSize == size) {
        return;
    }
    cache.placed = true;
    cache.placedDraw = drawCount_;
    cache.placedVersion = version;
    cache.placedMesh = data;
    cache.placedSize = size;
    Mat4 world = worldMatrix(t);
    if (sprite) {
        cache.world = world * Mat4::scaling({size.x, size.y, 1});
        cache.bounds = transformBounds(cache.world, {{-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}});
    } else {
        cache.world = world;
        cache.bounds = transformBounds(world, data != nullptr ? data->bounds : kUnitBox);
    }
    cache.center = cache.bounds.center();
    cache.radius = cache.bounds.extents().length();
}

void RenderService::prepareBatches() {
    batchWorlds_.resize(batches_.size());
    for (std::size_t b = 0; b < batches_.size(); ++b) {
        StaticBatch& batch = *batches_[b];
        batch.refresh(*this);
        batchWorlds_[b] = worldMatrix(batch.transform());
    }
}

void RenderService::setView(const Camera& camera, CameraView& view) {
    view.view = camera.viewMatrix();
    view.projection = camera.projectionMatrix();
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

// Turns the last draw's culling into batches: everything here reads what that draw placed,
// and runs at most once per draw.
void RenderService::buildFrame() {
    if (!framePending_) {
        return;
    }
    framePending_ = false;
    lookUpLooks();
    for (RenderPass& pass : frame_.passes) {
        recycle(pass.opaque);
        recycle(pass.transparent);
        buildPass(pass);
    }
    drawCalls_ = countDrawCalls(frame_);
}

void RenderService::lookUpLooks() {
    std::size_t count = renderers_.size();
    keys_.resize(count);
    drawable_.assign(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
        lookUpLook(i);
    }
    for (StaticBatch* batch : batches_) {
        for (StaticBatch::Part& part : batch->parts_) {
            if (part.generation != generation_) {
                part.materialId = materialId(part.material);
                part.meshId = meshId(part.mesh);
                part.generation = generation_;
            }
        }
    }
}

void RenderService::lookUpLook(std::size_t i) {
    Renderer& renderer = *renderers_[i];
    Renderer::Cache& cache = renderer.cache_;
    if (renderer.kind() == Renderer::Kind::Mesh) {
        auto& meshRenderer = static_cast<MeshRenderer&>(renderer);
        const MeshRef& mesh = cache.loaded;
        if (!mesh || cache.batched) {
            return;
        }
        const Material& material = meshRenderer.material();
        if (cache.generation != generation_ || !(cache.material == material)) {
            cache.material = material;
            cache.materialId = materialId(material);
            cache.meshId = meshId(mesh);
            cache.generation = generation_;
        }
        keys_[i] = sortKey(cache.materialId, cache.meshId, meshRenderer.castShadows);
        drawable_[i] = isTransparent(material) ? 2 : 1;
        return;
    }
    auto& sprite = static_cast<SpriteRenderer&>(renderer);
    if (!quad_ || sprite.color.a <= 0) {
        return;
    }
    Material look;
    look.color = sprite.color;
    look.texture = sprite.sprite;
    look.unlit = true;
    look.transparent = true;
    if (cache.generation != generation_ || !(cache.material == look)) {
        cache.material = look;
        cache.materialId = materialId(look);
        cache.meshId = meshId(quad_);
        cache.generation = generation_;
    }
    keys_[i] = sortKey(cache.materialId, cache.meshId, false);
    drawable_[i] = 2;
}

void RenderService::buildPass(RenderPass& pass) {
    const CameraView& view = pass.camera;
    Frustum frustum(view.projection * view.view);
    opaqueItems_.clear();
    transparentItems_.clear();
    for (std::size_t i = 0; i < renderers_.size(); ++i) {
        if (drawable_[i] == 0) {
            continue;
        }
        const Renderer::Cache& cache = renderers_[i]->cache_;
        if (!frustum.intersects(cache.bounds, cache.center, cache.radius)) {
            continue;
        }
        DrawItem item{keys_[i], 0, static_cast<std::uint32_t>(i), &cache.world};
        if (drawable_[i] == 1) {
            opaqueItems_.push_back(item);
        } else {
            item.distance = (cache.bounds.center() - view.position).lengthSquared();
            transparentItems_.push_back(item);
        }
    }
    auto order = static_cast<std::uint32_t>(renderers_.size());
    for (std::size_t b = 0; b < batches_.size(); ++b) {
        const StaticBatch& batch = *batches_[b];
        for (const StaticBatch::Part& part : batch.parts_) {
            if (!frustum.intersects(transformBounds(batchWorlds_[b], part.mesh->bounds))) {
                continue;
            }
            opaqueItems_.push_back({sortKey(part.materialId, part.meshId, part.castShadows), 0,
                                    order++, &batchWorlds_[b]});
        }
    }

    std::sort(opaqueItems_.begin(), opaqueItems_.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.key != b.key ? a.key < b.key : a.order < b.order;
    });
    std::sort(transparentItems_.begin(), transparentItems_.end(),
              [](const DrawItem& a, const DrawItem& b) {
                  return a.distance != b.distance ? a.distance > b.distance : a.order < b.order;
              });
    emitBatches(opaqueItems_, pass.opaque);
    emitBatches(transparentItems_, pass.transparent);
    gatherBillboards(frustum, pass);
    gatherTexts(frustum, pass);
}

// Runs of equal keys become one instanced batch each.
void RenderService::emitBatches(std::vector<DrawItem>& items, std::vector<DrawBatch>& out) {
    std::size_t i = 0;
    while (i < items.size()) {
        std::uint64_t key = items[i].key;
        DrawBatch batch = takeBatch();
        const MaterialEntry& material = materialTable_[static_cast<std::size_t>(key >> 32)];
        batch.sortKey = key;
        batch.mesh = meshTable_[static_cast<std::size_t>((key >> 1) & 0x7fffffffu)];
        batch.material = material.material;
        batch.texture = material.texture;
        batch.castShadows = (key & 1u) != 0;
        for (; i < items.size() && items[i].key == key; ++i) {
            batch.instances.push_back(*items[i].world);
        }
        out.push_back(std::move(batch));
    }
}

void RenderService::recycle(std::vector<DrawBatch>& batches) {
    for (DrawBatch& batch : batches) {
        batch.instances.clear();
        batchPool_.push_back(std::move(batch));
    }
    batches.clear();
}

DrawBatch RenderService::takeBatch() {
    if (batchPool_.empty()) {
        return {};
    }
    DrawBatch batch = std::move(batchPool_.back());
    batchPool_.pop_back();
    return batch;
}

void RenderService::gatherBillboards(const Frustum& frustum, RenderPass& pass) {
    pass.billboards.clear();
    for (const ParticleSystem* system : particleSystems_) {
        if (system->particles_.empty()) {
            continue;
        }
        ImageRef texture = system->texture.empty() ? nullptr : textures_.get(system->texture);
        for (const Particle& p : system->particles_) {
            if (!frustum.intersects(p.position, p.size)) {
                continue;
            }
            Color color = system->startColor;
            color.a *= 1 - clamp01(p.age / p.lifetime);
            pass.billboards.push_back({p.position, p.size, 0, color, texture});
        }
    }
}

void RenderService::gatherTexts(const Frustum& frustum, RenderPass& pass) const {
    // Filled in place, so the texts' strings keep their storage from frame to frame.
    std::size_t used = 0;
    for (const TextMesh* text : texts_) {
        if (text->text.empty()) {
            continue;
        }
        const Transform& t = text->transform();
        float size = text->characterSize * t.lossyScale().y;
        Vec3 position = t.position();
        float reach = size * static_cast<float>(text->text.size());
        if (!frustum.intersects(position, reach)) {
            continue;
        }
        if (used == pass.texts.size()) {
            pass.texts.emplace_back();
        }
        WorldText& out = pass.texts[used++];
        out.text = text->text;
        out.world = Mat4::trs(position, t.rotation(), Vec3::one());
        out.size = size;
        out.color = text->color;
    }
    pass.texts.resize(used);
}

// ---- visibility -----------------------------------------------------------------------------

void RenderService::noteVisibility() {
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
        deliverVisibility(*object, wasVisible);
    }
    changes.clear();
    changes_.swap(changes);
}

void RenderService::deliverVisibility(GameObject& object, bool wasVisible) {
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
    if (wasVisible == isVisible) {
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
