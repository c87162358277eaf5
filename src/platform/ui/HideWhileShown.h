#pragma once
// Keeps other objects switched off while its own object is shown, and gives back to each the
// state it had when the panel itself is switched off (or this component disabled): an end
// panel hides the driving controls behind it. An object that someone switches on while the
// panel is up goes off again at the next frame.
//   {"type": "HideWhileShown", "hide": ["#TouchControls", "#SteeringWheel"]}
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace cr {

class HideWhileShown : public Behaviour {
public:
    std::vector<Handle<GameObject>> hide;

    void onEnable() override;
    void update() override;
    void onDisable() override;

    static void describe(Describe<HideWhileShown>& d) { d.field("hide", &HideWhileShown::hide); }

private:
    void hideAll();
    std::vector<Handle<GameObject>> hidden_;  // the ones this switched off, to switch back on
};

}  // namespace cr
