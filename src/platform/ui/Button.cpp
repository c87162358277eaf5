#include "platform/ui/Button.h"

namespace cr {

WidgetState Button::state() const {
    if (!interactable) {
        return WidgetState::Disabled;
    }
    return isPressed() ? WidgetState::Pressed : WidgetState::Normal;
}

ButtonLook Button::look() const {
    switch (state()) {
        case WidgetState::Pressed:
            return {pressedTint, pressedSprite};
        case WidgetState::Disabled:
            return {disabledTint, disabledSprite};
        case WidgetState::Normal:
            break;
    }
    return {};
}

}  // namespace cr
