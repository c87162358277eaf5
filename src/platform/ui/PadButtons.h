#pragma once
// Lets a game pad play the game through its on-screen buttons, as the key table lets a
// keyboard: the pad table's controls press and release their buttons as a finger would, press
// the keys the game reads itself, and feed named axes from the sticks. Past that, the d-pad
// moves a focus between the other buttons on the screen (the nearest one in that direction)
// and A presses the focused one, so the menus need no pointer.
// Guarantees: two controls on one button press it once and release it with the last let go; a
// button pressed and released within one frame clicks; a scene change lets go of everything
// and drops the focus; a button the pad presses directly is never focused, and the focus
// never rests on a button that is hidden, covered or not interactable.
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/input/PadBindings.h"
#include "platform/ui/ButtonHolds.h"

namespace cr {

class GameObject;
class Input;
class UiService;

class PadButtons : public EngineService {
public:
    PadButtons(Engine& engine, Input& input, UiService& ui)
        : engine_(engine), input_(input), ui_(ui), holds_(ui) {}

    void setBindings(PadBindings bindings);
    const PadBindings& bindings() const { return bindings_; }

    // After the canvas has read this frame's touches.
    void beginFrame(Engine& engine) override;
    void sceneUnloading(Engine& engine, Scene& scene) override;

    // The buttons the d-pad can move to now, in draw order.
    std::vector<GameObject*> focusCandidates() const;

private:
    struct ControlState {
        bool down = false;      // went down this frame
        bool released = false;  // went up this frame
        bool held = false;      // held at the frame's end
    };
    ControlState stateOf(const PadControl& control) const;
    void pressButtons();
    void pressKeys();
    void feedAxes();
    void rememberAxisControls();
    void moveFocus();
    void pressFocus();
    void buttonDown(std::size_t index);
    void buttonUp(std::size_t index);
    void keyDown(std::size_t index);
    void keyUp(std::size_t index);
    bool boundToPad(const GameObject& object) const;
    bool focusable(GameObject& object) const;

    Engine& engine_;
    Input& input_;
    UiService& ui_;
    PadBindings bindings_;
    std::set<std::size_t> heldButtons_;  // button bindings we pressed for
    ButtonHolds holds_;
    std::set<std::size_t> heldKeys_;          // key bindings we pressed for
    std::map<int, int> keyHolds_;             // key -> controls holding it
    std::vector<float> fedAxes_;              // per axis binding: what it fed last
    std::set<std::pair<int, int>> axisHeld_;  // (axis, side) held at the last frame's end
    std::string focusPressed_;                // the focused button A holds down
};

}  // namespace cr
