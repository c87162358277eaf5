#pragma once
// Lets desktop keys press the on-screen buttons, so a level made for fingers can be driven with
// a keyboard. A bound key going down presses its button as a finger landing on it would
// (pointer down, if the button is there and active); going up releases it (pointer up, and a
// click if it is still reachable). Keys still reach the game as keys.
// Guarantees: two keys on one button press it once and release it with the last key up; a key
// pressed and released within one frame clicks; a scene change lets go of everything.
#include <set>
#include <string>

#include "platform/core/Engine.h"
#include "platform/input/KeyBindings.h"
#include "platform/ui/ButtonHolds.h"

namespace cr {

class Input;
class UiService;

class KeyButtons : public EngineService {
public:
    KeyButtons(Input& input, UiService& ui) : input_(input), holds_(ui) {}

    void setBindings(KeyBindings bindings);
    const KeyBindings& bindings() const { return bindings_; }

    // After the canvas has read this frame's touches.
    void beginFrame(Engine& engine) override;
    void sceneUnloading(Engine& engine, Scene& scene) override;

private:
    void keyDown(std::size_t index);  // of a binding
    void keyUp(std::size_t index);

    Input& input_;
    KeyBindings bindings_;
    std::set<std::size_t> held_;  // bindings whose key we pressed for
    ButtonHolds holds_;
};

}  // namespace cr
