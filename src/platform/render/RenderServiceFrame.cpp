// The frame: the last draw's culling turned into flat sorted lists per camera, opaque batches
// (one instanced batch per run of equal keys) near to far by their nearest instance,
// transparent ones far to near, then the billboards and world texts. Lit opaque things wholly
// beyond the fog's end are left out: they would be drawn in the fog's colour alone. Built at most
// once per draw, and only when it is read or handed to a backend.
#include "platform/render/RenderService.h"

#include <algorithm>

#include "platform/render/Frustum.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/StaticBatch.h"
#include "platform/render/TextMesh.h"

namespace cr {

namespace {

bool isTransparent(const Material& material) {
    return material.transparent;
}

// Squared distance from `point` to the nearest point of `box`; 0 inside it.
float nearestSquared(const Bounds& box, Vec3 point) {
    // How far p lies outside one axis of the box: for 2 to 5, p = 1 gives 1, p = 7 gives 2 and p =
    // 3 gives 0.
    auto gap = [](float p, float low, float high) {
        return p < low ? low - p : (p > high ? p - high : 0.0f);
    };
    const Vec3 d{gap(point.x, box.min.x, box.max.x), gap(point.y, box.min.y, box.max.y),
                 gap(point.z, box.min.z, box.max.z)};
    return d.lengthSquared();
}

// Unlit materials and water take no fog, so they show at any distance.
bool fogHides(const Material& material, float nearest, float fogEndSquared) {
    // Both distances are squared. Callers pass the distance to the nearest point of the bounds, so
    // a thing reaching even partly inside the fog's end is kept.
    return nearest > fogEndSquared && !material.unlit && !material.water;
}

}  // namespace

// ---- lookups --------------------------------------------------------------------------------

std::uint32_t RenderService::meshId(const MeshRef& mesh) {
    // The id offered is the table's current size, which is the index the mesh gets if it is new.
    // The table's reference keeps the mesh alive, so its address cannot come to mean another mesh
    // while the id stands.
    auto [it, added] =
        meshIds_.try_emplace(mesh.get(), static_cast<std::uint32_t>(meshTable_.size()));
    if (added) {
        meshTable_.push_back(mesh);
    }
    return it->second;
}

std::uint32_t RenderService::materialId(const Material& material) {
    // A linear search comparing whole materials. Callers keep the id they get and ask again only
    // when the material or the generation changes.
    for (std::size_t i = 0; i < materialTable_.size(); ++i) {
        if (materialTable_[i].material == material) {
            return static_cast<std::uint32_t>(i);
        }
    }
    auto load = [this](const std::string& path) {
        return path.empty() ? nullptr : textures_.get(path);
    };
    materialTable_.push_back({material, load(material.texture), load(material.steepTexture)});
    return static_cast<std::uint32_t>(materialTable_.size() - 1);
}

// Material first, so that state changes stay few; then mesh; shadow casting last.
std::uint64_t RenderService::sortKey(std::uint32_t material, std::uint32_t mesh,
                                     bool castShadows) const {
    // Material 3, mesh 5, casting shadows: 3 in the upper half, then 5 * 2 + 1 = 11 in the lower,
    // so 0x30000000B. emitBatches takes the key apart by the same layout, so the two must change
    // together.
    return (static_cast<std::uint64_t>(material) << 32) |
           (static_cast<std::uint64_t>(mesh & 0x7fffffffu) << 1) | (castShadows ? 1u : 0u);
}

// ---- building -------------------------------------------------------------------------------

void RenderService::prepareBatches() {
    // Runs parallel to batches_, and draw items point into it, so it must not be resized while a
    // pass is being built.
    batchWorlds_.resize(batches_.size());
    for (std::size_t b = 0; b < batches_.size(); ++b) {
        StaticBatch& batch = *batches_[b];
        batch.refresh(*this);
        batchWorlds_[b] = worldMatrix(batch.transform());
    }
}

// Turns the last draw's culling into batches: everything here reads what that draw placed,
// and runs at most once per draw.
void RenderService::buildFrame() {
    if (!framePending_) {
        return;
    }
    // Cleared before the work, so a call that comes back here while building returns at once.
    framePending_ = false;
    catchUpPlacement();
    if (reshapeAll()) {
        forgetViews(0);  // bounds changed outside a draw: cull everything afresh next time
    }
    // Needed before any pass: the keys and drawable marks are shared by all cameras, and only
    // culling and order differ between them.
    lookUpLooks();
    for (RenderPass& pass : frame_.passes) {
        // emitBatches appends, so the previous frame's batches must leave first; their storage is
        // then reused by this pass.
        recycle(pass.opaque);
        recycle(pass.transparent);
        buildPass(pass);
    }
    drawCalls_ = countDrawCalls(frame_);
}

void RenderService::lookUpLooks() {
    std::size_t count = renderers_.size();
    // Keys are not reset, so an entry may be stale; it is read only where drawable_ is not 0, and
    // that list is zeroed each time.
    keys_.resize(count);
    drawable_.assign(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
        lookUpLook(i);
    }
    for (StaticBatch* batch : batches_) {
        for (StaticBatch::Part& part : batch->parts_) {
            // Ids are indices into tables that are cleared whenever the generation goes up, so one
            // from an older generation may point at another entry or past the end.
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
        // Once a load was tried its result stands, even a null one, so a missing model is not
        // looked up again for each frame.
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
    // Every kind other than Mesh is taken for a sprite, so a new kind of renderer needs its own
    // branch before this cast.
    auto& sprite = static_cast<SpriteRenderer&>(renderer);
    if (!quad_ || sprite.color.a <= 0) {
        return;
    }
    // A sprite has no material of its own, so one is made from its colour and image. Sprites alike
    // in both get the same id and can share a batch.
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

// Culls renderers and static batch parts against this camera, sorts what is left and emits it as
// batches. Items hold pointers to world matrices, which must stay put until emitBatches has copied
// them.
void RenderService::buildPass(RenderPass& pass) {
    const CameraView& view = pass.camera;
    Frustum frustum(view.projection * view.view);
    const Environment& air = frame_.environment;
    // A fog end not beyond its start hides nothing: the distance becomes huge, yet its square,
    // 1e36, still fits a float.
    const float fogEnd = air.fogEnd > air.fogStart ? air.fogEnd : 1e18f;
    const float fogEndSquared = fogEnd * fogEnd;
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
            item.distance = nearestSquared(cache.bounds, view.position);
            if (fogHides(cache.material, item.distance, fogEndSquared)) {
                continue;
            }
            opaqueItems_.push_back(item);
        } else {
            // Transparent things are ordered by their centres and are not cut off by fog.
            item.distance = (cache.bounds.center() - view.position).lengthSquared();
            transparentItems_.push_back(item);
        }
    }
    // Numbering goes on after the renderers' indices, so no two items share an order and the
    // unstable sorts below still give the same result each time.
    auto order = static_cast<std::uint32_t>(renderers_.size());
    for (std::size_t b = 0; b < batches_.size(); ++b) {
        const StaticBatch& batch = *batches_[b];
        for (const StaticBatch::Part& part : batch.parts_) {
            const Bounds bounds = transformBounds(batchWorlds_[b], part.mesh->bounds);
            if (!frustum.intersects(bounds)) {
                continue;
            }
            const float nearest = nearestSquared(bounds, view.position);
            if (fogHides(part.material, nearest, fogEndSquared)) {
                continue;
            }
            // The key is made as for renderers, so a part and a renderer with equal mesh, material
            // and shadow casting end up in one batch.
            opaqueItems_.push_back({sortKey(part.materialId, part.meshId, part.castShadows),
                                    nearest, order++, &batchWorlds_[b]});
        }
    }

    // Sorting by key first brings equal items together, for emitBatches merges only neighbours.
    std::sort(opaqueItems_.begin(), opaqueItems_.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.key != b.key ? a.key < b.key : a.order < b.order;
    });
    // Distance outranks the key here, so equal keys merge only when nothing lies between them: A
    // at 9, B at 4 and A at 1 make three batches.
    std::sort(transparentItems_.begin(), transparentItems_.end(),
              [](const DrawItem& a, const DrawItem& b) {
                  return a.distance != b.distance ? a.distance > b.distance : a.order < b.order;
              });
    emitBatches(opaqueItems_, pass.opaque);
    // Only now does each batch know its nearest instance. Batches at equal distance keep their key
    // order.
    std::stable_sort(pass.opaque.begin(), pass.opaque.end(),
                     [](const DrawBatch& a, const DrawBatch& b) { return a.nearest < b.nearest; });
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
        // Undoes sortKey: 0x30000000B gives material 3, mesh 11 >> 1 = 5 and the shadow bit 1.
        const MaterialEntry& material = materialTable_[static_cast<std::size_t>(key >> 32)];
        batch.sortKey = key;
        batch.mesh = meshTable_[static_cast<std::size_t>((key >> 1) & 0x7fffffffu)];
        batch.material = material.material;
        batch.texture = material.texture;
        batch.steepTexture = material.steepTexture;
        batch.castShadows = (key & 1u) != 0;
        batch.nearest = items[i].distance;
        for (; i < items.size() && items[i].key == key; ++i) {
            batch.instances.push_back(*items[i].world);
            // Opaque runs are in list order, not by distance, so each instance has to be compared.
            batch.nearest = std::min(batch.nearest, items[i].distance);
        }
        out.push_back(std::move(batch));
    }
}

void RenderService::recycle(std::vector<DrawBatch>& batches) {
    for (DrawBatch& batch : batches) {
        // Clearing keeps the capacity for the next user, and takeBatch relies on pooled batches
        // having no instances. The mesh and textures stay referenced until the batch is filled
        // again.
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
        const ParticleLook look = system->look();
        for (const Particle& p : system->particles_) {
            const float size = system->sizeOf(p);
            Billboard b;
            b.position = p.position;
            b.size = size;
            b.rotationDegrees = p.rotation;
            b.color = system->colorOf(p);
            b.texture = texture;
            b.square = system->squares;
            // Radius for culling. A corner of a centred rectangle is at most about 0.71 of its
            // longer side away, so the longer side covers it however it is turned.
            float reach = size;
            if (look == ParticleLook::Stretched) {
                b.facing = BillboardFacing::Along;
                b.along = p.velocity * system->stretch;
                // Never shorter than wide: size 0.5, speed 2 and stretch 0.1 give 0.2, which is
                // raised to 0.5. A particle almost at rest has no direction to normalise, so it
                // points up.
                if (b.along.lengthSquared() < size * size) {
                    b.along = p.velocity.lengthSquared() > 1e-8f ? p.velocity.normalized() * size
                                                                 : Vec3{0, size, 0};
                }
                reach = std::max(size, b.along.length());
            } else if (look == ParticleLook::Ground) {
                b.facing = BillboardFacing::Ground;
                b.along = p.along;
                b.normal = p.normal;
                reach = std::max(size, p.along.length());
            }
            if (b.color.a <= 0 || !frustum.intersects(p.position, reach)) {
                continue;
            }
            pass.billboards.push_back(b);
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
        // A generous guess at the text's extent, one letter height for each byte: "Hello" at size
        // 2 reaches 10 units.
        float reach = size * static_cast<float>(text->text.size());
        if (!frustum.intersects(position, reach)) {
            continue;
        }
        if (used == pass.texts.size()) {
            pass.texts.emplace_back();
        }
        WorldText& out = pass.texts[used++];
        out.text = text->text;
        // Scale is left at one because size already includes it; otherwise it would count twice.
        out.world = Mat4::trs(position, t.rotation(), Vec3::one());
        out.size = size;
        out.color = text->color;
    }
    // Drops what a longer earlier list left over: with 5 texts before and 3 now, the last 2 go.
    pass.texts.resize(used);
}

}  // namespace cr
