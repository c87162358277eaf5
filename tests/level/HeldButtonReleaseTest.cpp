// A finger held on a driving button when the button goes away lifts there, as on a phone: the
// vehicle hears the release, and nothing clicks.
#include <gtest/gtest.h>

#include <string>

#include "level/LevelTestKit.h"
#include "platform/input/InputEvent.h"
#include "platform/ui/Button.h"
#include "vehicle/VehicleStandardInput.h"

namespace cr {
namespace {

// The accelerator on a canvas, wired to the car's input as the level wires it, plus a click
// counter so a lift that clicks would show.
constexpr const char* kScene = R"({"objects": [
  {"name": "Car", "components": [{"type": "VehicleStandardInput"}]},
  {"name": "UI", "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}],
   "children": [
    {"name": "Pedals", "children": [
      {"name": "Speed", "components": [
        {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "offset": [200, 200],
         "size": [200, 200]},
        {"type": "Image"},
        {"type": "Button",
         "onPointerDown": [{"target": "#Car", "operation": "speedPointerDown"}],
         "onPointerUp": [{"target": "#Car", "operation": "speedPointerUp"}],
         "onClick": [{"target": "#Car", "operation": "reversePointerDown"}]}]}]}]}]})";

constexpr const char* kEmpty = R"({"objects": []})";

class HeldButtonReleaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        VehicleStandardInput::speed = VehicleStandardInput::reverseSp = false;
        load(kScene, "held.json");
        kit.frame();
    }
    void TearDown() override {
        VehicleStandardInput::speed = VehicleStandardInput::reverseSp = false;
    }

    void load(const char* text, const char* file) {
        SceneLoadResult loaded = kit.loader.loadText(kit.engine, text, file, "Held", -1);
        ASSERT_TRUE(loaded.scene) << loaded.error;
        kit.engine.setScene(std::move(loaded.scene));
    }
    GameObject& object(const std::string& path) {
        GameObject* o = kit.find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    // A real finger down on the accelerator, held over the following frames.
    void holdSpeed() {
        const Vec2 at = kit.ui.rectOf(object("UI/Pedals/Speed")).center();
        kit.send(TouchEvent{1, TouchPhase::Began, at});
        kit.frame();
        kit.frame();
        ASSERT_TRUE(VehicleStandardInput::speed);
        ASSERT_TRUE(object("UI/Pedals/Speed").getComponent<Button>()->isPressed());
    }

    testing::LevelTestKit kit;
};

TEST_F(HeldButtonReleaseTest, AHeldButtonIsReleasedWhenItsSceneUnloads) {
    holdSpeed();
    load(kEmpty, "next.json");
    EXPECT_FALSE(VehicleStandardInput::speed) << "the next scene would start driving";
    EXPECT_FALSE(VehicleStandardInput::reverseSp) << "a lift by unloading is no click";
}

TEST_F(HeldButtonReleaseTest, AHeldButtonIsReleasedWhenItOrAParentIsDeactivated) {
    for (const char* path : {"UI/Pedals/Speed", "UI/Pedals"}) {
        SCOPED_TRACE(path);
        holdSpeed();
        object(path).setActive(false);
        kit.frame();
        EXPECT_FALSE(VehicleStandardInput::speed);
        EXPECT_FALSE(VehicleStandardInput::reverseSp);
        EXPECT_FALSE(object("UI/Pedals/Speed").getComponent<Button>()->isPressed());
        object(path).setActive(true);
        kit.send(TouchEvent{1, TouchPhase::Ended, {0, 0}});
        kit.frame();
        EXPECT_FALSE(VehicleStandardInput::speed) << "the late lift is not a second release";
    }
}

TEST_F(HeldButtonReleaseTest, AHeldButtonIsReleasedWhenItIsDestroyed) {
    holdSpeed();
    kit.scene().destroy(object("UI/Pedals/Speed"));
    kit.frame();
    kit.frame();
    EXPECT_FALSE(VehicleStandardInput::speed);
    EXPECT_FALSE(VehicleStandardInput::reverseSp);
}

}  // namespace
}  // namespace cr
