#pragma once
// What the render service hands a backend each frame: flat, sorted lists per camera, with
// everything already culled and batched. A backend only turns this into pixels (or, headless,
// counts the draw calls it would make), so both see exactly the same frame.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Matrix.h"
#include "platform/render/MeshData.h"

namespace cr {

// The scene's light and air: one sun, hemisphere ambient light, a sky gradient with the sun's
// disc and clouds, distance fog.
struct Environment {
    Vec3 sunDirection{-0.4f, -0.8f, 0.45f};  // the way the light travels, normalised
    Color sunColor{1.0f, 0.96f, 0.88f, 1};
    float sunIntensity = 1.0f;
    Color skyColor{0.40f, 0.62f, 0.92f, 1};      // ambient from above, and the sky's top
    Color horizonColor{0.80f, 0.88f, 0.96f, 1};  // the sky at the horizon, and the fog
    Color groundColor{0.36f, 0.33f, 0.28f, 1};   // ambient from below
    float ambientIntensity = 0.55f;
    Color fogColor{0, 0, 0, 0};  // alpha 0: the horizon's
    float fogStart = 80;
    float fogEnd = 400;
    float sunSize = 2.5f;  // degrees across the disc in the sky; 0: none
    ImageRef clouds;       // a tiling cover of clouds in its alpha; null: a clear sky
    Color cloudColor{1, 1, 1, 1};
    float cloudSpeed = 4;  // metres a second the clouds drift
    bool shadows = true;
    float shadowDistance = 60;  // the shadow map covers this far around the camera's focus
};

// One instanced draw: the same mesh and material at each of `instances`.
struct DrawBatch {
    std::uint64_t sortKey = 0;
    MeshRef mesh;
    Material material;
    ImageRef texture;  // the material's texture, loaded; null: none
    ImageRef steepTexture;
    bool castShadows = true;
    std::vector<Mat4> instances;  // world matrices
    // Squared distance from the camera to the nearest instance's bounds: the opaque order.
    float nearest = 0;
};

enum class BillboardFacing : std::uint8_t {
    Camera,  // a square facing the camera
    Along,   // `size` wide and `along` long, turned about `along` towards the camera
    Ground,  // `size` wide and `along` long, lying flat across `normal`
};

// A square for effects: particles, sprites with no mesh. Centred on `position`.
struct Billboard {
    Vec3 position;
    float size = 1;
    float rotationDegrees = 0;
    Color color;
    ImageRef texture;  // null: a soft round dot, or a hard square
    BillboardFacing facing = BillboardFacing::Camera;
    Vec3 along;
    Vec3 normal{0, 1, 0};
    bool square = false;
};

struct WorldText {
    std::string text;
    Mat4 world;      // the text's plane: x right, y up, facing -z of this matrix towards viewers
    float size = 1;  // letter height in world units
    Color color;
};

struct CameraView {
    Mat4 view;
    Mat4 projection;
    Vec3 position;
    Vec3 forward;
    float nearPlane = 0.3f;
    float farPlane = 1000;
    float fieldOfView = 60;
    bool clearToSky = true;  // else clear to `clearColor`
    bool clearColorBuffer = true;
    Color clearColor{0.19f, 0.30f, 0.47f, 1};
    int depth = 0;
};

struct RenderPass {
    CameraView camera;
    std::vector<DrawBatch> opaque;       // near to far, so hidden pixels are not shaded
    std::vector<DrawBatch> transparent;  // far to near
    std::vector<Billboard> billboards;
    std::vector<WorldText> texts;
};

struct RenderFrame {
    int width = 1280;  // pixels
    int height = 720;
    Environment environment;
    float seconds = 0;               // level time: what moves by itself (water, clouds) follows it
    std::vector<RenderPass> passes;  // cameras by depth, lowest first
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void render(const RenderFrame& frame) = 0;
    // Draw calls the last render issued (or would have).
    virtual int drawCalls() const = 0;
};

}  // namespace cr

namespace cr {

// The draw calls a frame takes, by one rule for both backends: per pass, the sky (when it
// clears to sky), one per batch, one per shadow-casting opaque batch for the shadow map (when
// the environment has shadows), one for all billboards (when there are any), one per world text.
int countDrawCalls(const RenderFrame& frame);

}  // namespace cr
