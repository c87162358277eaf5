// The decorative and screenshot components as scene files name and set them.
#include <gtest/gtest.h>

#include <string>

#include "ambient/AmbientComponents.h"
#include "ambient/AutoDestory.h"
#include "ambient/GradienText.h"
#include "ambient/RandomColor.h"
#include "ambient/RotaionScript3.h"
#include "ambient/RotaionScript4.h"
#include "ambient/curveExample.h"
#include "ambient/curveMove.h"
#include "ambient/fishesAI.h"
#include "ambient/nobbelcar.h"
#include "ambient/pathfallow.h"
#include "platform/render/RenderComponents.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneLoader.h"
#include "support/ComponentKit.h"
#include "tools/TakeScreenShotOnKey.h"
#include "tools/TakeScreenshot.h"
#include "tools/ToolComponents.h"

namespace cr::testing {
namespace {

// Feeds scene text to the real loader and registry and checks which component types and fields it
// accepts. The fixture registers the component types, and its load helper wraps a list of objects
// into a complete scene document, so a test writes just the objects it needs. One test sets fields
// and reads them back from the built components, one names types alone to pin down their defaults,
// and one gives faulty values and reads the error. A result carries either a scene with an empty
// error, or no scene and a message.
class AmbientSceneFileTest : public ::testing::Test, public ComponentKit {
protected:
    // The render types are needed too, as the scene text also uses SpriteRenderer and
    // ParticleSystem. The loader member is already built when this body runs, so it has to see
    // types that are registered later.
    AmbientSceneFileTest() {
        registerAmbientComponents(registry);
        registerToolComponents(registry);
        registerRenderComponents(registry);
    }
    // Takes JSON objects separated by commas, without the enclosing brackets. The text is parsed
    // from memory; ambient.json is the name under which errors report it.
    SceneLoadResult load(const std::string& objects) {
        return loader.loadText(engine, R"({"objects": [)" + objects + "]}", "ambient.json",
                               "Ambient", 3);
    }

    // Must stay above loader, which is built from it: members are initialised in the order of
    // their declaration.
    ComponentRegistry registry;
    SceneLoader loader{registry, CR_CONTENT_DIR};
};

TEST_F(AmbientSceneFileTest, EveryComponentLoadsByItsNameWithTheFieldsTheSceneSets) {
    // A # in front of a name refers to another object of the same scene, while in a colour field
    // it starts a hex value. Colours may also be arrays of four numbers, and the star's list mixes
    // both forms.
    SceneLoadResult result = load(R"(
      {"name": "wp0"}, {"name": "wp1"}, {"name": "Rider"}, {"name": "Character"},
      {"name": "Spin", "components": [{"type": "RotaionScript3", "rotSpeed": 2},
                                      {"type": "RotaionScript4"}]},
      {"name": "Star", "components": [{"type": "SpriteRenderer"},
        {"type": "RandomColor", "colors": ["#ff0000", [0, 1, 0, 0.5]], "invisibleProbability": 0}]},
      {"name": "Fish", "components": [{"type": "fishesAI", "waypoints": ["#wp0", "#wp1"],
        "Num": 1, "mindis": 0.5, "speed": 3, "rand": true, "go": false}]},
      {"name": "Lift", "components": [{"type": "pathfallow", "waypoints": ["#wp0"],
        "player": "#Rider", "speed": 2, "WPradius": 0.25}]},
      {"name": "Drop", "components": [{"type": "curveExample", "startFrom": [0, 5, 0],
        "speed": {"keys": [[0, 0], [1, 1]], "tangents": "linear"}, "transSpeed": 1, "ticks": 0.5}]},
      {"name": "Slide", "components": [{"type": "curveMove", "speed": 0.5,
        "QuickSlideOnEnable": false, "quickSlideDistance": [0, 0, 9],
        "curve": {"keys": [[0, 0.1], [1, 0.9]]}}]},
      {"name": "Gate", "components": [{"type": "nobbelcar", "nobbel": "#Character"}]},
      {"name": "Title", "components": [{"type": "GradienText", "topColor": "#00FF00FF",
        "bottomColor": [1, 0, 0, 1]}]},
      {"name": "Puff", "components": [{"type": "ParticleSystem", "playOnAwake": false},
        {"type": "ParticleScript"}, {"type": "AutoDestory", "delaytime": 2}]},
      {"name": "Rocks", "components": [{"type": "MeshCombiner"}, {"type": "IncreaseFPS"}]},
      {"name": "Stills", "components": [{"type": "TakeScreenshot", "canvas": "#Title",
        "controlable": true, "moveSpeed": 3, "resolution": 2, "imageName": "shot_",
        "customPath": "", "resetIndex": true}]},
      {"name": "Key", "components": [{"type": "takeScreenShot", "currentSize": 3, "key": 107}]}
    )");
    // Has to stop the test when loading fails, because there is no scene then and the next line
    // dereferences it.
    ASSERT_EQ(result.error, "");
    Scene& scene = *result.scene;
    EXPECT_EQ(scene.find("Spin")->getComponent<RotaionScript3>()->rotSpeed, 2);
    auto* colour = scene.find("Star")->getComponent<RandomColor>();
    ASSERT_EQ(colour->colors.size(), 2u);
    // This entry was written as an array, so its alpha of 0.5 must come through along with the
    // other three channels.
    EXPECT_EQ(colour->colors[1], (Color{0, 1, 0, 0.5f}));
    EXPECT_EQ(colour->invisibleProbability, 0);
    auto* fish = scene.find("Fish")->getComponent<fishesAI>();
    EXPECT_EQ(fish->waypoints.size(), 2u);
    EXPECT_EQ(fish->Num, 1);
    EXPECT_TRUE(fish->rand);
    EXPECT_FALSE(fish->go);
    auto* lift = scene.find("Lift")->getComponent<pathfallow>();
    // The reference must resolve to the very object in this scene, so addresses are compared, not
    // names.
    EXPECT_EQ(lift->player.get(), scene.find("Rider"));
    EXPECT_EQ(lift->WPradius, 0.25f);
    auto* drop = scene.find("Drop")->getComponent<curveExample>();
    EXPECT_EQ(drop->startFrom, (Vec3{0, 5, 0}));
    EXPECT_EQ(drop->ticks, 0.5f);
    // On a straight line from (0, 0) to (1, 1) the value equals the time. Reading between the keys
    // checks the tangents setting as well as the keys themselves.
    EXPECT_EQ(drop->speed.evaluate(0.25f), 0.25f);
    auto* slide = scene.find("Slide")->getComponent<curveMove>();
    EXPECT_FALSE(slide->QuickSlideOnEnable);
    EXPECT_EQ(slide->quickSlideDistance, (Vec3{0, 0, 9}));
    // This curve names no tangents, so it is read at a key, where the value doesn't depend on how
    // the points are joined.
    EXPECT_EQ(slide->curve.evaluate(0), 0.1f);
    EXPECT_EQ(scene.find("Gate")->getComponent<nobbelcar>()->nobbel.get(), scene.find("Character"));
    auto* gradient = scene.find("Title")->getComponent<GradienText>();
    // Eight hex digits are red, green, blue and alpha, so the final FF is full opacity and not
    // part of the blue.
    EXPECT_EQ(gradient->topColor, (Color{0, 1, 0, 1}));
    EXPECT_EQ(gradient->bottomColor, (Color{1, 0, 0, 1}));
    EXPECT_EQ(scene.find("Puff")->getComponent<AutoDestory>()->delaytime, 2);
    auto* stills = scene.find("Stills")->getComponent<TakeScreenshot>();
    EXPECT_TRUE(stills->controlable);
    EXPECT_EQ(stills->resolution, 2);
    EXPECT_EQ(stills->imageName, "shot_");
    EXPECT_EQ(stills->customPath, "");
    EXPECT_TRUE(stills->resetIndex);
    auto* key = scene.find("Key")->getComponent<takeScreenShot>();
    // The scene file holds the enum as its number, so 3 has to keep meaning tripleD; reordering
    // the enumerators would change what existing scenes select.
    EXPECT_EQ(key->currentSize, takeScreenShot::size::tripleD);
    EXPECT_EQ(key->key, 107);
}

// The text names types and no fields, so a value read back here is what a component holds when its
// scene says nothing. Changing a default alters all scenes that leave the field out.
TEST_F(AmbientSceneFileTest, TheDefaultsAreThoseALevelDesignerStartsFrom) {
    SceneLoadResult result = load(R"(
      {"name": "A", "components": [{"type": "RotaionScript4"}, {"type": "RandomColor"},
        {"type": "fishesAI"}, {"type": "pathfallow"}, {"type": "curveMove"},
        {"type": "GradienText"}, {"type": "AutoDestory"}, {"type": "takeScreenShot"}]}
    )");
    ASSERT_EQ(result.error, "");
    GameObject& a = *result.scene->find("A");
    EXPECT_EQ(a.getComponent<RotaionScript4>()->rotSpeed, 0.8f);
    EXPECT_EQ(a.getComponent<RandomColor>()->invisibleProbability, 30);
    EXPECT_TRUE(a.getComponent<fishesAI>()->go);
    EXPECT_EQ(a.getComponent<pathfallow>()->WPradius, 1.0f);
    auto* move = a.getComponent<curveMove>();
    EXPECT_EQ(move->speed, 1.0f);
    EXPECT_TRUE(move->QuickSlideOnEnable);
    // The distance is in the object's own axes, so it comes in from its left whichever way it
    // faces.
    EXPECT_EQ(move->quickSlideDistance, (Vec3{-200, 0, 0}));
    EXPECT_EQ(a.getComponent<GradienText>()->topColor, (Color{0, 0, 1, 1}));
    EXPECT_EQ(a.getComponent<GradienText>()->bottomColor, (Color{0, 0, 0, 1}));
    EXPECT_EQ(a.getComponent<AutoDestory>()->delaytime, 0.5f);
    EXPECT_EQ(a.getComponent<takeScreenShot>()->currentSize, takeScreenShot::size::asperResoultion);
    EXPECT_EQ(a.getComponent<takeScreenShot>()->key, 103);
    // Built on its own, outside a scene and without the loader, so these values come from the
    // class itself.
    const TakeScreenshot stills;
    EXPECT_FALSE(stills.controlable);
    EXPECT_EQ(stills.moveSpeed, 1.0f);
    EXPECT_EQ(stills.resolution, 3);
    EXPECT_EQ(stills.imageName, "Screenshot_");
    EXPECT_EQ(stills.customPath, "D:/gamescreenshots/");
    EXPECT_FALSE(stills.resetIndex);
}

TEST_F(AmbientSceneFileTest, ABadValueIsAnErrorNamingTheFileObjectAndField) {
    struct Case {
        const char* name;
        const char* component;
        // Text that must appear in the error: the field's name or, for a reference that can't be
        // resolved, the name of the missing object.
        const char* fragment;
    };
    // The last case differs from the real field WPradius by one capital letter: names are
    // case-sensitive, and an unknown one is an error instead of being skipped, so a typing slip
    // can't silently leave the default in force.
    const Case cases[] = {
        {"curve keys out of order", R"({"type": "curveMove", "curve": {"keys": [[1, 0], [0, 1]]}})",
         "curve"},
        {"waypoint that is not there", R"({"type": "fishesAI", "waypoints": ["#Nowhere"]})",
         "Nowhere"},
        {"colour that is not one", R"({"type": "GradienText", "topColor": "blue"})", "topColor"},
        {"misspelt field", R"({"type": "pathfallow", "WPRadius": 2})", "WPRadius"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SceneLoadResult result =
            load(std::string(R"({"name": "Prop", "components": [)") + c.component + "]}");
        // One bad value refuses the whole scene; no partly built scene is handed back.
        EXPECT_EQ(result.scene, nullptr);
        // File, object and fragment are looked for separately, so the wording and order of the
        // message may change as long as all three remain.
        EXPECT_NE(result.error.find("ambient.json"), std::string::npos) << result.error;
        EXPECT_NE(result.error.find("Prop"), std::string::npos) << result.error;
        EXPECT_NE(result.error.find(c.fragment), std::string::npos) << result.error;
    }
}

}  // namespace
}  // namespace cr::testing
