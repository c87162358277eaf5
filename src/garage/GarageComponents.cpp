/*
 * Hands the garage's behaviour types to the component registry in a single chained call.
 */
#include "garage/GarageComponents.h"

#include "garage/MenuTurntable.h"
#include "garage/PaintScript.h"
#include "garage/Playerselection.h"
#include "garage/SetCarMeterial.h"
#include "garage/TruckScript.h"
#include "garage/UnsufficentCoinsForPlayerselection.h"
#include "garage/UnsufficentCoinsMenu.h"
#include "garage/buyPopUP.h"
#include "garage/carBuyPopUp.h"
#include "garage/carSelection.h"
#include "platform/scene/ComponentRegistry.h"

namespace cr {

// Types are passed as template arguments, so a behaviour added to this chain also needs its header
// included above.
void registerGarageComponents(ComponentRegistry& registry) {
    registry.add<Playerselection>()
        .add<buyPopUP>()
        .add<UnsufficentCoinsForPlayerselection>()
        .add<UnsufficentCoinsMenu>()
        .add<PaintScript>()
        .add<MenuTurntable>()
        .add<SetCarMeterial>()
        .add<TruckScript>()
        .add<carSelection>()
        .add<carBuyPopUp>();
}

}  // namespace cr
