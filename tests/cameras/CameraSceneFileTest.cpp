// The camera components as scene files set them: every field by its name, the tuning records
// by member, and errors that say which member is wrong.
#include <gtest/gtest.h>

#include <string>

#include "cameras/CameraComponents.h"
#include "cameras/CameraMovement.h"
#include "cameras/PlayerCamera.h"
#include "cameras/SmoothFollow.h"
#include "cameras/SpaceManager.h"
#include "cameras/VehicleCameraController.h"
#include "platform/render/RenderComponents.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneLoader.h"
#include "support/ComponentKit.h"

namespace cr::testing {
namespace {

// Joins gtest's fixture to the shared component kit, so that scene text is loaded into a real
// engine through a registry that holds the real component types.
class CameraSceneFileTest : public ::testing::Test, public ComponentKit {
protected:
    // Scene text names its components by type, so both sets have to be registered before the first
    // load. The render set is needed as well because the first test's scene puts an Animator on
    // the object that "animate" points to.
    CameraSceneFileTest() {
        registerCameraComponents(registry);
        registerRenderComponents(registry);
    }
    // Takes the objects alone, comma separated and without the enclosing brackets, and wraps them
    // into a complete scene text. The name cameras.json goes along because the error test expects
    // to find it in the message.
    SceneLoadResult load(const std::string& objects) {
        return loader.loadText(engine, R"({"objects": [)" + objects + "]}", "cameras.json",
                               "Cameras", 3);
    }

    // Has to stay above the loader: members are built in declaration order, and the loader's
    // initialiser uses the registry.
    ComponentRegistry registry;
    SceneLoader loader{registry, CR_CONTENT_DIR};
};

TEST_F(CameraSceneFileTest, EveryCameraLoadsWithTheFieldsTheSceneSets) {
    SceneLoadResult result = load(R"(
      {"name": "Car", "children": [{"name": "Points", "children": [{"name": "Back"}]}]},
      {"name": "Robot"}, {"name": "Pad0"}, {"name": "Pad1"},
      {"name": "Anim", "components": [{"type": "Animator"}]},
      {"name": "Level", "components": [{"type": "SmoothFollow", "distance": 6, "height": 2,
        "rotationDamping": 3, "heightDamping": 2, "camPoints": ["#Car/Points"], "cars": ["#Car"]}]},
      {"name": "Views", "components": [{"type": "PlayerCamera", "targetTrans": "#Car",
        "OffectTypes": [[0, 3, -5], [0, 6, -9]], "camRotations": [[10, 0, 0], [25, 0, 0]],
        "offset": [0, 3, -5], "camIndex": 1}]},
      {"name": "Space", "components": [{"type": "SpaceManager", "scrollDirection": 3}]},
      {"name": "Scroll", "components": [{"type": "CameraMovement", "cameraSpeed": 4}]},
      {"name": "Swap", "components": [{"type": "VehicleCameraController", "mode": 2,
        "changeCameraKey": 120, "players": ["#Car", "#Robot"], "control": ["#Pad0", "#Pad1"],
        "animate": "#Anim", "changePart": "#Robot", "isRobot": true,
        "orbitSettings": {"maxDistance": 30, "orbitDamping": 1},
        "smoothFollowSettings": {"followVelocity": false, "height": 2}}]}
    )");
    // Ends the test here on a load error and prints the message. A failed load leaves the scene
    // null, and the next line dereferences it.
    ASSERT_EQ(result.error, "");
    Scene& scene = *result.scene;
    auto* level = scene.find("Level")->getComponent<SmoothFollow>();
    EXPECT_EQ(level->distance, 6);
    EXPECT_EQ(level->camPoints.size(), 1u);
    auto* views = scene.find("Views")->getComponent<PlayerCamera>();
    // The second of two triples, so this checks the order of the list as well as the order of x, y
    // and z.
    EXPECT_EQ(views->OffectTypes[1], (Vec3{0, 6, -9}));
    EXPECT_EQ(views->camIndex, 1);
    // Enums are plain numbers in scene text: 3 is UpToDown here, and 2 is MouseOrbit for the mode
    // below. Renumbering either enum would change the meaning of scenes that use these numbers.
    EXPECT_EQ(scene.find("Space")->getComponent<SpaceManager>()->scrollDirection,
              ScrollDirection::UpToDown);
    EXPECT_EQ(scene.find("Scroll")->getComponent<CameraMovement>()->cameraSpeed, 4);
    auto* swap = scene.find("Swap")->getComponent<VehicleCameraController>();
    EXPECT_EQ(swap->mode, VehicleCameraController::Mode::MouseOrbit);
    EXPECT_EQ(swap->changeCameraKey, 120);
    EXPECT_TRUE(swap->isRobot);
    // Members the scene leaves out keep their defaults.
    EXPECT_EQ(swap->orbitSettings.maxDistance, 30);
    EXPECT_EQ(swap->orbitSettings.orbitDamping, 1);
    EXPECT_EQ(swap->orbitSettings.minDistance, 5);
    EXPECT_EQ(swap->orbitSettings.maxVerticalAngle, 80);
    EXPECT_FALSE(swap->smoothFollowSettings.followVelocity);
    EXPECT_EQ(swap->smoothFollowSettings.height, 2);
    EXPECT_EQ(swap->smoothFollowSettings.distance, 10);
    EXPECT_EQ(swap->smoothFollowSettings.velocityDamping, 5);
}

TEST_F(CameraSceneFileTest, ABadTuningMemberIsAnErrorNamingTheObjectFieldAndMember) {
    struct Case {
        const char* name;
        const char* component;
        // Text the error must contain besides the file and object names. The last case expects the
        // words "orbit settings" with a space, so quoting the field name orbitSettings alone would
        // not satisfy it.
        const char* fragment;
    };
    const Case cases[] = {
        {"misspelt member",
         R"({"type": "VehicleCameraController", "orbitSettings": {"maxDistanc": 3}})",
         "unknown member \"maxDistanc\""},
        {"wrong type",
         R"({"type": "VehicleCameraController", "smoothFollowSettings": {"height": "high"}})",
         "height"},
        {"not an object", R"({"type": "VehicleCameraController", "orbitSettings": 4})",
         "orbit settings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Wraps the component in an object named Swap, which gives the message an object to name.
        const SceneLoadResult result =
            load(std::string(R"({"name": "Swap", "components": [)") + c.component + "]}");
        // One bad member fails the whole load; no scene comes back with that component left out.
        EXPECT_EQ(result.scene, nullptr);
        EXPECT_NE(result.error.find("cameras.json"), std::string::npos) << result.error;
        EXPECT_NE(result.error.find("Swap"), std::string::npos) << result.error;
        EXPECT_NE(result.error.find(c.fragment), std::string::npos) << result.error;
    }
}

}  // namespace
}  // namespace cr::testing
