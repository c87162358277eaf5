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
    if (backend_ != nullptr && !lightings_.empty() && !lightings_.front()->clouds.empty()) {
        frame_.environment.clouds = textures_.get(lightings_.front()->clouds);
    }
    frame_.seconds = static_cast<float>(engine_.time().levelTime());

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

}  // namespace cr
