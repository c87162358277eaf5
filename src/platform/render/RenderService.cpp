#include "platform/render/RenderService.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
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
    settleVisibility();  // the last draw's, without this renderer
    buildFrame();
    enlist(renderers_, renderer, [](Renderer& r) -> RenderSlot& { return r.slot_; });
    renderer.cache_.placed = false;  // culled afresh: its kept results are from before it left
    // Its model file is read when its bounds, its look or a query first needs it.
    renderer.moveWatch_.renderer = &renderer;
    renderer.moveWatch_.service = this;
    renderer.transform().watch(renderer.moveWatch_);
    noteMoved(renderer);
}
void RenderService::remove(Renderer& renderer) {
    settleVisibility();  // the last draw's, with this renderer
    buildFrame();
    Transform::unwatch(renderer.moveWatch_);
    if (renderer.cache_.moved) {
        renderer.cache_.moved = false;
        moved_.erase(std::find(moved_.begin(), moved_.end(), &renderer));
    }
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

void RenderService::sceneUnloading(Engine& engine, Scene&) {
    if (engine.shuttingDown() && !observed()) {
        // The last scene, unheard and undrawn: no frame or visibility is read after it, so
        // its owed placing and culling (and the model files they would read) are dropped.
        visibilityOwed_ = false;
        placementOwed_ = false;
        framePending_ = false;
    }
    settleVisibility();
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
    bool looked = observed();
    if (visibilityOwed_) {
        if (looked) {
            settleVisibility();  // this draw's events start from what the last draw saw
        } else {
            visibilityOwed_ = false;  // unheard: this draw's culling stands for it
        }
    }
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

    if (looked) {
        reshapeAll();
        placeMoved();
    } else {
        placementOwed_ = !moved_.empty();
    }
    prepareBatches();

    // By depth; ties keep the order in which the cameras came live. Few cameras: an insertion
    // sort, stable and without the allocation of a stable sort.
    cameraOrder_.assign(cameras_.begin(), cameras_.end());
    for (std::size_t i = 1; i < cameraOrder_.size(); ++i) {
        Camera* camera = cameraOrder_[i];
        std::size_t j = i;
        for (; j > 0 && camera->depth < cameraOrder_[j - 1]->depth; --j) {
            cameraOrder_[j] = cameraOrder_[j - 1];
        }
        cameraOrder_[j] = camera;
    }
    frame_.passes.resize(cameraOrder_.size());
    for (std::size_t i = 0; i < cameraOrder_.size(); ++i) {
        setView(*cameraOrder_[i], size, frame_.passes[i].camera);
    }
    if (looked) {
        cullAll();
    } else {
        visibilityOwed_ = true;
        forgetViews(0);  // the renderers' kept results stop at the last culled draw
    }
    framePending_ = true;

    if (backend_ != nullptr) {
        buildFrame();
        backend_->render(frame_);
        drawCalls_ = backend_->drawCalls();
    }
    if (looked) {
        noteVisibility(true);
    }
}

// Visibility matters to whoever listens for it; a backend draws what is culled anyway.
bool RenderService::observed() {
    if (backend_ != nullptr) {
        return true;
    }
    Scene& scene = engine_.scene();
    return scene.listenerCount(Hook::BecameVisible) + scene.listenerCount(Hook::BecameInvisible) >
           0;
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

void RenderService::prepareBatches() {
    batchWorlds_.resize(batches_.size());
    for (std::size_t b = 0; b < batches_.size(); ++b) {
        StaticBatch& batch = *batches_[b];
        batch.refresh(*this);
        batchWorlds_[b] = worldMatrix(batch.transform());
    }
}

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

// Turns the last draw's culling into batches: everything here reads what that draw placed,
// and runs at most once per draw.
void RenderService::buildFrame() {
    if (!framePending_) {
        return;
    }
    framePending_ = false;
    catchUpPlacement();
    if (reshapeAll()) {
        forgetViews(0);  // bounds changed outside a draw: cull everything afresh next time
    }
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
        const MeshRef& mesh = cache.loadTried ? cache.loaded : meshFor(meshRenderer);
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
