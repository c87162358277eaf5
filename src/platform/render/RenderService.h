#pragma once
// The drawing service. Each frame, in the engine's draw phase, it walks the live scene once:
// cameras by depth, then for each camera the renderers whose world bounds meet its frustum,
// gathered into flat batches of equal mesh and material (one instanced draw each), plus
// particles, sprites and world texts. The frame goes to a backend: GL in a window or an
// offscreen context, none headless. Visibility (onBecameVisible / onBecameInvisible) is
// worked out here, so a headless run sees the same events as a window.
#include <filesystem>
#include <functional>

#include "platform/core/Engine.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/RenderFrame.h"

namespace cr {

class RenderService : public EngineService {
public:
    using ScreenSizeSource = std::function<Vec2()>;

    RenderService(Engine& engine, std::filesystem::path contentRoot,
                  ScreenSizeSource screenSize = {});

    void setScreenSizeSource(ScreenSizeSource source) { screenSize_ = std::move(source); }
    Vec2 screenSize() const;  // 1280x720 without a source
    // None: the frame is still built, culled and counted, but nothing is drawn.
    void setBackend(RenderBackend* backend) { backend_ = backend; }

    void draw(Engine& engine) override;
    void sceneUnloading(Engine& engine, Scene& scene) override;

    const RenderFrame& lastFrame() const { return frame_; }
    int drawCalls() const;  // the last frame's, by the backend's count or the shared rule
    MeshLibrary& meshes() { return meshes_; }
    TextureLibrary& textures() { return textures_; }

private:
    Engine& engine_;
    ScreenSizeSource screenSize_;
    RenderBackend* backend_ = nullptr;
    MeshLibrary meshes_;
    TextureLibrary textures_;
    RenderFrame frame_;
};

}  // namespace cr
