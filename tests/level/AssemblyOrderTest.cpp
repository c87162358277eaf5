// A component meets the services in the same order in the component kit as in the game: the
// same world, built in either, hears the same hooks, frame by frame.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "level/LevelTestKit.h"
#include "platform/input/KeyCode.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/UiRect.h"
#include "support/ComponentKit.h"

namespace cr {
namespace {

using Lines = std::vector<std::string>;

// Notes "<label>.<hook>" for the hooks whose order the services decide: input read in the
// update, pointer events from the canvas, contacts after a step, visibility after the draw.
class HookProbe : public Behaviour, public PointerHandler {
public:
    Lines* journal = nullptr;
    std::string label;

    void start() override { note("start"); }
    void fixedUpdate() override { note("step"); }
    void update() override {
        note(engine().get<Input>().getKeyDown(Key::Space) ? "update, Space went down" : "update");
    }
    void lateUpdate() override { note("late"); }
    void onGui() override { note("gui"); }
    void onCollisionEnter(const Collision& c) override {
        note("collision enter " + c.gameObject->name());
    }
    void onBecameVisible() override { note("visible"); }
    void onBecameInvisible() override { note("invisible"); }
    void onPointerDown(const PointerEventData&) override { note("pointer down"); }
    void onPointerUp(const PointerEventData&) override { note("pointer up"); }
    void onPointerClick(const PointerEventData&) override { note("click"); }
    void onApplicationQuit() override { note("quit"); }

private:
    void note(const std::string& what) { journal->push_back(label + "." + what); }
};

using FrameWith = std::function<void(std::vector<InputEvent>)>;

// Builds the world in the kit's live scene and runs it: a box settling on the ground in view
// of a camera, a pad on the canvas tapped while Space goes down, then the box moved out of
// view, and the engine shut down.
Lines journalOf(Engine& engine, UiService& ui, const FrameWith& frame) {
    Lines journal;
    engine.setScene(std::make_unique<Scene>(engine, "Order", 1));
    Scene& scene = engine.scene();
    auto probe = [&](GameObject& on, const char* label) {
        HookProbe& p = on.addComponent<HookProbe>();
        p.journal = &journal;
        p.label = label;
    };
    scene.createObject("Camera").addComponent<Camera>();  // at the origin, looking along +z
    GameObject& ground = scene.createObject("Ground");
    ground.transform().setPosition({0, -0.5f, 10});
    ground.addComponent<BoxCollider>().setSize({10, 1, 10});
    GameObject& box = scene.createObject("Box");
    box.transform().setPosition({0, 0.49f, 10});  // already touching the ground
    box.addComponent<RigidBody>();
    box.addComponent<BoxCollider>();
    box.addComponent<MeshRenderer>();
    probe(box, "box");
    GameObject& canvas = scene.createObject("UI");
    canvas.addComponent<Canvas>();
    GameObject& pad = scene.createObject("Pad", &canvas);
    pad.addComponent<UiRect>();
    pad.addComponent<Image>();
    probe(pad, "pad");

    frame({});
    const Vec2 at = ui.rectOf(pad).center();
    frame({TouchEvent{1, TouchPhase::Began, at}, KeyEvent{Key::Space, true}});
    frame({TouchEvent{1, TouchPhase::Ended, at}, KeyEvent{Key::Space, false}});
    box.transform().setPosition({0, 0.49f, -10});
    frame({});
    engine.shutdown();
    return journal;
}

// Frames of 1/60 s step 0, 1, 1, 1 times; the canvas answers a touch before the updates, the
// contacts come after the step, visibility after the after-frame updates.
const Lines kExpected = {
    // Frame 1: no step yet.
    "box.start", "pad.start", "box.update", "pad.update", "box.late", "pad.late", "box.visible",
    "box.gui", "pad.gui",
    // Frame 2: the finger goes down on the pad and Space goes down.
    "pad.pointer down", "box.step", "pad.step", "box.collision enter Ground",
    "box.update, Space went down", "pad.update, Space went down", "box.late", "pad.late", "box.gui",
    "pad.gui",
    // Frame 3: the finger lifts on the pad.
    "pad.pointer up", "pad.click", "box.step", "pad.step", "box.update", "pad.update", "box.late",
    "pad.late", "box.gui", "pad.gui",
    // Frame 4: the box is behind the camera.
    "box.step", "pad.step", "box.update", "pad.update", "box.late", "pad.late", "box.invisible",
    "box.gui", "pad.gui",
    // The shutdown.
    "box.quit", "pad.quit"};

TEST(AssemblyOrder, AComponentHearsItsHooksInTheSameOrderInTheComponentKitAsInTheGame) {
    testing::ComponentKit component;
    component.frameSeconds = testing::LevelTestKit::kFrameSeconds;
    const Lines inKit = journalOf(component.engine, component.ui,
                                  [&](std::vector<InputEvent> events) { component.frame(events); });

    testing::LevelTestKit game;
    const Lines inGame = journalOf(game.engine, game.ui, [&](std::vector<InputEvent> events) {
        for (InputEvent& event : events) {
            game.send(std::move(event));
        }
        game.frame();
    });

    EXPECT_EQ(inKit, kExpected);
    EXPECT_EQ(inGame, kExpected);
}

}  // namespace
}  // namespace cr
