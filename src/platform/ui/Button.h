#pragma once
// A pressable widget. Its calls are bound in the scene file: `onClick` runs when a pointer is
// pressed and released on it, `onPointerDown` / `onPointerUp` when a pointer lands on it and
// when that pointer lifts (for press-and-hold controls such as pedals). A button that is not
// interactable still shields what lies behind it but makes none of its calls. It needs a
// raycast-target graphic (usually an Image) on itself or below to be hit by a finger.
#include <string>
#include <vector>

#include "platform/core/Describe.h"
#include "platform/core/Math.h"
#include "platform/ui/UiCall.h"

namespace cr {

class UiService;

// What a button shows. New states (a focus from a pad, say) go here and in Button::look().
enum class WidgetState { Normal, Pressed, Disabled };

// How a button's own graphics look in one state: a tint multiplied into their colour and, for
// images, a sprite in place of their own (empty: keep it).
struct ButtonLook {
    Color tint{1, 1, 1, 1};
    std::string sprite;
};

class Button : public Behaviour {
public:
    bool interactable = true;
    std::vector<UiCall> onClick;
    std::vector<UiCall> onPointerDown;
    std::vector<UiCall> onPointerUp;
    // Multiplied into the colour of the graphics on the button's own object.
    Color pressedTint{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledTint{0.78f, 0.78f, 0.78f, 0.5f};
    std::string pressedSprite;
    std::string disabledSprite;

    // Held by at least one pointer.
    bool isPressed() const { return pressCount_.held > 0; }
    WidgetState state() const;
    ButtonLook look() const;

    static void describe(Describe<Button>& d) {
        d.field("interactable", &Button::interactable)
            .field("onClick", &Button::onClick)
            .field("onPointerDown", &Button::onPointerDown)
            .field("onPointerUp", &Button::onPointerUp)
            .field("pressedTint", &Button::pressedTint)
            .field("disabledTint", &Button::disabledTint)
            .field("pressedSprite", &Button::pressedSprite)
            .field("disabledSprite", &Button::disabledSprite);
    }

private:
    friend class UiService;
    // A copy of a held button is held by no finger.
    struct PressCount {
        int held = 0;
        PressCount() = default;
        PressCount(const PressCount&) {}
        PressCount& operator=(const PressCount&) { return *this; }
    };
    PressCount pressCount_;
};

}  // namespace cr
