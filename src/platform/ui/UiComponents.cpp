/*
 * Adds the UI component types to the registry it is handed, one add call per type, so a new UI
 * component needs its own line here to be registered along with the others.
 */
#include "platform/ui/UiComponents.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/HideWhileShown.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/PanelFade.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

namespace cr {

void registerUiComponents(ComponentRegistry& registry) {
    registry.add<Canvas>();
    registry.add<UiRect>();
    registry.add<Text>();
    registry.add<Image>();
    registry.add<Slider>();
    registry.add<Button>();
    registry.add<Joystick>();
    registry.add<PanelFade>();
    registry.add<HideWhileShown>();
}

}  // namespace cr
