#pragma once
// Fades its object's widgets (and everything below them) in each time the object is switched
// on. It counts unscaled time, so a panel opened with the game paused (time scale 0) still
// comes in. Only the drawing fades: the panel takes pointers from its first frame.
//   {"type": "PanelFade", "seconds": 0.2}
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

namespace cr {

class PanelFade : public Behaviour {
public:
    float seconds = 0.2f;

    // 0 when just shown, 1 once the fade is over; eased.
    float alpha() const;

    void onEnable() override { elapsed_ = 0; }
    void update() override;

    static void describe(Describe<PanelFade>& d) { d.field("seconds", &PanelFade::seconds); }

private:
    float elapsed_ = 0;
};

class GameObject;

// The product of the fades at and above the object: what its widgets' alpha is multiplied by.
float fadeAlpha(const GameObject& object);

}  // namespace cr
