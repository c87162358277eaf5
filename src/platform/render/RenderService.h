#pragma once
// The drawing service. Each frame, in the engine's draw phase, it walks what is live once:
// cameras by depth, then for each camera the renderers whose world bounds meet its frustum,
// gathered into flat batches of equal mesh and material (one instanced draw each), plus
// particles, sprites and world texts. The frame goes to a backend: GL in a window or an
// offscreen context, none headless. Visibility (onBecameVisible / onBecameInvisible) is
// worked out here, so a headless run sees the same events as a window.
// Cost follows what moves and what is looked at: a renderer's transform tells the service when
// it moved, and only those renderers get their world matrix and bounds again (at each draw,
// so that the draw's placement stays at hand). Without a backend and with no component in the
// scene listening for visibility, a draw culls nothing: that draw's visibility is worked out
// when something asks (isVisible, a renderer coming or leaving, the next draw with a listener),
// from the views and bounds it kept; the batches, billboards and texts are put together when
// the frame is read (or before anything enlisted leaves or comes). Lists are reused between
// frames.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Handle.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/RenderFrame.h"

namespace cr {

class Camera;
class MeshRenderer;
class ParticleSystem;
class Renderer;
class SceneLighting;
class SpriteRenderer;
class StaticBatch;
class TextMesh;

class RenderService : public EngineService {
public:
    using ScreenSizeSource = std::function<Vec2()>;
    static constexpr Vec2 kDefaultScreenSize{1280, 720};

    RenderService(Engine& engine, std::filesystem::path contentRoot,
                  ScreenSizeSource screenSize = {});

    void setScreenSizeSource(ScreenSizeSource source) { screenSize_ = std::move(source); }
    Vec2 screenSize() const;  // 1280x720 without a source
    // None: the frame is culled for visibility, built only when read, and nothing is drawn.
    void setBackend(RenderBackend* backend) { backend_ = backend; }
    // Whether frames become pictures: effects that only look need not run otherwise.
    bool isDrawing() const { return backend_ != nullptr; }

    void draw(Engine& engine) override;
    void sceneUnloading(Engine& engine, Scene& scene) override;
    void sceneLoaded(Engine& engine, Scene& scene) override;

    // The last draw's frame, built now if that draw had no backend to hand it to.
    const RenderFrame& lastFrame();
    int drawCalls();  // the last frame's, by the backend or the rule
    MeshLibrary& meshes() { return meshes_; }
    TextureLibrary& textures() { return textures_; }
    // The mesh a renderer draws, loaded once per mesh name and kept on the renderer.
    const MeshRef& meshFor(MeshRenderer& renderer);
    // Works out the last draw's visibility if that draw left it for later. Nobody hears about
    // it: that draw had no listener to tell.
    void settleVisibility();
    // From a renderer's transform watch.
    void noteMoved(Renderer& renderer);

    // Components enlist while enabled on an active object.
    void add(Camera& camera);
    void remove(Camera& camera);
    void add(Renderer& renderer);
    void remove(Renderer& renderer);
    void add(ParticleSystem& system);
    void remove(ParticleSystem& system);
    void add(TextMesh& text);
    void remove(TextMesh& text);
    void add(SceneLighting& lighting);
    void remove(SceneLighting& lighting);
    void add(StaticBatch& batch);
    void remove(StaticBatch& batch);

private:
    struct MaterialEntry {
        Material material;
        ImageRef texture;
        ImageRef steepTexture;
    };
    struct DrawItem {
        std::uint64_t key;
        float distance;  // squared, from the camera: opaque and transparent order
        std::uint32_t order;
        const Mat4* world;
    };
    struct VisibilityChange {
        Handle<GameObject> object;
        bool wasVisible;  // as last delivered, from the renderer that changed
    };

    bool observed();
    void placeMoved();
    void catchUpPlacement();
    bool place(Renderer& renderer);
    bool reshape(Renderer& renderer, bool force);
    bool reshapeAll();
    Mat4 worldOf(const Transform& transform, bool& movedOn);
    void prepareBatches();
    static void setView(const Camera& camera, Vec2 screen, CameraView& view);
    void forgetViews(std::size_t from);
    void cullAll();
    void cull(std::size_t pass, const CameraView& view);
    void buildFrame();
    void lookUpLooks();
    void lookUpLook(std::size_t index);
    void buildPass(RenderPass& pass);
    void gatherBillboards(const class Frustum& frustum, RenderPass& pass);
    void gatherTexts(const class Frustum& frustum, RenderPass& pass) const;
    void emitBatches(std::vector<DrawItem>& items, std::vector<DrawBatch>& out);
    void recycle(std::vector<DrawBatch>& batches);
    DrawBatch takeBatch();
    std::uint32_t meshId(const MeshRef& mesh);
    std::uint32_t materialId(const Material& material);
    std::uint64_t sortKey(std::uint32_t materialId, std::uint32_t meshId, bool castShadows) const;
    void noteVisibility(bool tell);
    void deliverVisibility(GameObject& object, bool wasVisible, bool tell);

    Engine& engine_;
    ScreenSizeSource screenSize_;
    RenderBackend* backend_ = nullptr;
    MeshLibrary meshes_;
    TextureLibrary textures_;
    RenderFrame frame_;
    int drawCalls_ = 0;
    bool unloading_ = false;
    bool framePending_ = false;    // drawn without a backend, not built yet
    bool visibilityOwed_ = false;  // the last draw's culling is left for when it is asked for
    bool placementOwed_ = false;   // so is placing what moved before it
    std::uint64_t drawCount_ = 0;

    std::vector<Camera*> cameras_;
    std::vector<Renderer*> renderers_;
    std::vector<ParticleSystem*> particleSystems_;
    std::vector<TextMesh*> texts_;
    std::vector<SceneLighting*> lightings_;
    std::vector<StaticBatch*> batches_;
    std::vector<Renderer*> moved_;  // to place again at the next draw

    // Id tables; cleared (a new generation) on a scene load or when colours churn too much.
    std::uint32_t generation_ = 1;
    std::vector<MeshRef> meshTable_;
    std::unordered_map<const MeshData*, std::uint32_t> meshIds_;
    std::vector<MaterialEntry> materialTable_;
    MeshRef quad_;

    // Per-frame scratch, kept for its capacity.
    std::vector<Camera*> cameraOrder_;
    // The world matrices of the parents met while placing, so that siblings share them.
    struct ParentWorld {
        const Transform* transform;
        Mat4 world;
        bool movedOn;
    };
    std::vector<ParentWorld> parentWorlds_;
    // Each pass's view volume at the last draw: where it and a renderer's bounds stay the
    // same, so does what that pass sees of the renderer (kept for the first 32 passes).
    struct KeptView {
        Mat4 viewProjection;
        bool valid = false;
    };
    static constexpr std::size_t kKeptViews = 32;
    std::vector<KeptView> keptViews_;
    std::vector<std::uint64_t> keys_;
    std::vector<std::uint8_t> drawable_;  // 0: not drawn, 1: opaque, 2: transparent
    std::vector<std::uint8_t> seen_;
    std::vector<Mat4> batchWorlds_;
    std::vector<DrawItem> opaqueItems_;
    std::vector<DrawItem> transparentItems_;
    std::vector<DrawBatch> batchPool_;
    std::vector<VisibilityChange> changes_;
    std::vector<VisibilityChange> pendingChanges_;  // from renderers that left
    std::unordered_set<const GameObject*> changedObjects_;
    std::vector<Handle<Behaviour>> listeners_;
};

}  // namespace cr
