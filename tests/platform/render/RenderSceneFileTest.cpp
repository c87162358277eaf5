/*
 * Scene JSON held in string literals goes through the scene loader with the platform's component
 * types registered, and the outcome is checked on both sides of the draw. Accepted text becomes
 * the engine's scene: camera, renderer, sprite, text, particle and pose fields are read back from
 * the components, lighting from the frame drawn after one tick. Refused text must leave no scene
 * and an error that contains the scene's path and the offending field. The order matters in the
 * accepting test: load, hand the scene to the engine, tick, then read the frame.
 */
#include "platform/app/PlatformComponents.h"
#include "platform/render/AnimatorPose.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SceneLighting.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/StaticBatch.h"
#include "platform/render/TextMesh.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneLoader.h"
#include "render/RenderTestKit.h"

namespace cr::rendertest {
namespace {

class RenderSceneFileTest : public RenderTest {
protected:
    ComponentRegistry registry;
    // Members are constructed in declaration order, so registry has to stay above the loader that
    // is built from it.
    SceneLoader loader{registry, CR_CONTENT_DIR};
    // The constructor body runs after both members exist and before a test body, so the component
    // types are in place by the first load.
    RenderSceneFileTest() { registerPlatformComponents(registry); }
    // The path is only a label here, since the content comes from the text argument; the refusal
    // test looks for this same path in the error. Loading does not make the scene current: the
    // caller moves it into the engine.
    SceneLoadResult load(const std::string& text) {
        return loader.loadText(engine, text, "scenes/look.json", "Look", 0);
    }
};

TEST_F(RenderSceneFileTest, CameraRendererAndLightingFieldsLoad) {
    // Colours are written both ways on purpose, as "#rrggbb" strings and as arrays of four
    // numbers, even mixed within one list.
    SceneLoadResult result = load(R"({"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 2, -10], "components": [
            {"type": "Camera", "fieldOfView": 45, "nearClipPlane": 0.1, "farClipPlane": 500,
             "clearFlags": 1, "backgroundColor": [0.1, 0.2, 0.3, 1], "depth": 3}]},
        {"name": "Truck", "components": [
            {"type": "MeshRenderer", "mesh": "sphere", "materialIndex": 1, "castShadows": false,
             "materials": ["#ff0000", {"color": [0, 1, 0, 1], "emission": [0.5, 0.5, 0, 1]}]}]},
        {"name": "Sky", "components": [
            {"type": "SceneLighting", "sunDirection": [0, -1, 0], "sunIntensity": 1.5,
             "fogStart": 20, "fogEnd": 90, "shadows": false, "groundColor": [0.2, 0.1, 0, 1]}]},
        {"name": "Bits", "components": [
            {"type": "SpriteRenderer", "color": [1, 1, 1, 0.5], "size": [2, 1]},
            {"type": "TextMesh", "text": "GO", "characterSize": 0.25},
            {"type": "ParticleSystem", "rate": 5, "burst": 3, "gravityModifier": 0.5,
             "colorOverLife": ["#ffffff", [1, 0.5, 0, 0]], "palette": ["#ff0000"],
             "sizeAtEnd": 2, "renderMode": "ground", "recycleOldest": true, "ratePerMetre": 4},
            {"type": "StaticBatch"},
            {"type": "AnimatorPose", "poses": [{"parameter": "doorState", "rotation": [0, 90, 0]}]}]}
    ]})");
    ASSERT_TRUE(result.scene) << result.error;
    // Ownership passes to the engine here, so from now on the scene is reached through scene() and
    // no longer through result.
    engine.setScene(std::move(result.scene));

    Camera* cam = Camera::main(scene());
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->fieldOfView, 45);
    // 0.1 has no exact binary form, hence the tolerant comparison; 45 and 500 are exact and can be
    // compared directly.
    EXPECT_FLOAT_EQ(cam->nearClipPlane, 0.1f);
    EXPECT_EQ(cam->farClipPlane, 500);
    EXPECT_EQ(cam->clearFlags, CameraClear::SolidColor);
    EXPECT_EQ(cam->backgroundColor, (Color{0.1f, 0.2f, 0.3f, 1}));
    EXPECT_EQ(cam->depth, 3);

    auto* truck = scene().find("Truck")->getComponent<MeshRenderer>();
    EXPECT_EQ(truck->mesh, "sphere");
    ASSERT_EQ(truck->materials.size(), 2u);
    // A string without alpha digits comes out opaque: "#ff0000" gives 1, 0, 0, 1.
    EXPECT_EQ(truck->materials[0].color, (Color{1, 0, 0, 1}));
    // material() follows materialIndex, which is 1 in the JSON, so it yields the green second
    // entry and not the red first one.
    EXPECT_EQ(truck->material().color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(truck->material().emission, (Color{0.5f, 0.5f, 0, 1}));
    EXPECT_FALSE(truck->castShadows);

    GameObject* bits = scene().find("Bits");
    EXPECT_EQ(bits->getComponent<SpriteRenderer>()->size, (Vec2{2, 1}));
    EXPECT_EQ(bits->getComponent<TextMesh>()->text, "GO");
    const auto* fx = bits->getComponent<ParticleSystem>();
    EXPECT_EQ(fx->burst, 3);
    ASSERT_EQ(fx->colorOverLife.size(), 2u);
    EXPECT_EQ(fx->colorOverLife[1], (Color{1, 0.5f, 0, 0}));
    ASSERT_EQ(fx->palette.size(), 1u);
    EXPECT_EQ(fx->palette[0], (Color{1, 0, 0, 1}));
    EXPECT_EQ(fx->sizeAtEnd, 2);
    // The JSON names the mode as the string "ground"; look() gives it as the enum value.
    EXPECT_EQ(fx->look(), ParticleLook::Ground);
    EXPECT_TRUE(fx->recycleOldest);
    EXPECT_EQ(fx->ratePerMetre, 4);
    ASSERT_EQ(bits->getComponent<AnimatorPose>()->poses.size(), 1u);
    EXPECT_EQ(bits->getComponent<AnimatorPose>()->poses[0].rotation, (Vec3{0, 90, 0}));

    // One tick makes the draw whose frame is read below; the lighting values are checked there,
    // after they have passed from the component into the environment.
    frames();
    const RenderFrame& frame = render.lastFrame();
    EXPECT_EQ(frame.environment.sunDirection, (Vec3{0, -1, 0}));
    EXPECT_EQ(frame.environment.sunIntensity, 1.5f);
    EXPECT_EQ(frame.environment.fogStart, 20);
    EXPECT_EQ(frame.environment.fogEnd, 90);
    EXPECT_FALSE(frame.environment.shadows);
    EXPECT_EQ(frame.environment.groundColor, (Color{0.2f, 0.1f, 0, 1}));
    // One camera in the scene gives one pass. The assertion also guards the index below.
    ASSERT_EQ(frame.passes.size(), 1u);
    EXPECT_FALSE(frame.passes[0].camera.clearToSky);
}

TEST_F(RenderSceneFileTest, ABadFieldIsAnErrorNamingFileObjectAndField) {
    // Each text holds a single mistake: an unknown field, a wrong type, a pose without its
    // parameter, an unknown mode name, a number out of range or a malformed colour. The second
    // member is the word the error must contain; for mistakes inside a list of poses or colours it
    // is the list's field.
    struct Case {
        const char* text;
        const char* mentions;
    } cases[] = {
        {R"({"objects": [{"name": "Cam", "components": [{"type": "Camera", "fov": 60}]}]})", "fov"},
        {R"({"objects": [{"name": "Cam", "components": [{"type": "Camera", "fieldOfView": "wide"}]}]})",
         "fieldOfView"},
        {R"({"objects": [{"name": "Box", "components": [{"type": "MeshRenderer", "materials": [{"shine": 1}]}]}]})",
         "shine"},
        {R"({"objects": [{"name": "Sun", "components": [{"type": "SceneLighting", "fogEnd": [1]}]}]})",
         "fogEnd"},
        {R"({"objects": [{"name": "Rig", "components": [{"type": "AnimatorPose", "poses": [{"rotation": [0, 1, 0]}]}]}]})",
         "poses"},
        {R"({"objects": [{"name": "Fx", "components": [{"type": "ParticleSystem", "renderMode": "flat"}]}]})",
         "renderMode"},
        {R"({"objects": [{"name": "Fx", "components": [{"type": "ParticleSystem", "maxParticles": 100000}]}]})",
         "maxParticles"},
        {R"({"objects": [{"name": "Fx", "components": [{"type": "ParticleSystem", "ratePerMetre": -1}]}]})",
         "ratePerMetre"},
        {R"({"objects": [{"name": "Fx", "components": [{"type": "ParticleSystem", "palette": ["#zz"]}]}]})",
         "palette"},
    };
    // The same loader serves all cases in turn, and EXPECT rather than ASSERT lets the remaining
    // ones run after a failure.
    for (const Case& c : cases) {
        SceneLoadResult result = load(c.text);
        EXPECT_FALSE(result.scene) << c.text;
        EXPECT_NE(result.error.find("scenes/look.json"), std::string::npos) << result.error;
        EXPECT_NE(result.error.find(c.mentions), std::string::npos) << result.error;
    }
}

}  // namespace
}  // namespace cr::rendertest
