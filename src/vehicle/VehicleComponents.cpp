/*
 * Adds the vehicle behaviours to the component registry in one chained call. The registry arrives
 * by reference and is only filled here, so this has to run before anything looks these types up in
 * it.
 */
#include "vehicle/VehicleComponents.h"

#include "platform/scene/ComponentRegistry.h"
#include "vehicle/AntiRollWheels.h"
#include "vehicle/Car.h"
#include "vehicle/CarTweek.h"
#include "vehicle/Dribble.h"
#include "vehicle/ImpactSparks.h"
#include "vehicle/InputController.h"
#include "vehicle/MoveCarScript.h"
#include "vehicle/OnpointerDown.h"
#include "vehicle/PedalUIController.h"
#include "vehicle/SimplePedalUIController.h"
#include "vehicle/SpeedoMeter.h"
#include "vehicle/SteeringControllerScript.h"
#include "vehicle/VehicleSound.h"
#include "vehicle/VehicleStandardInput.h"
#include "vehicle/WheelEffects.h"
#include "vehicle/WheelVisual.h"
#include "vehicle/wingControl.h"

namespace cr {

// A new vehicle component needs its header included above and its own add in this chain. The
// header only forward-declares ComponentRegistry, so callers of this function need not include the
// registry or any component.
void registerVehicleComponents(ComponentRegistry& registry) {
    registry.add<AntiRollWheels>()
        .add<CarTweek>()
        .add<SpeedoMeter>()
        .add<wingControl>()
        .add<PedalUIController>()
        .add<SimplePedalUIController>()
        .add<MoveCarScript>()
        .add<Dribble>()
        .add<VehicleStandardInput>()
        .add<SteeringControllerScript>()
        .add<OnpointerDown>()
        .add<InputController>()
        .add<Car>()
        .add<WheelVisual>()
        .add<WheelEffects>()
        .add<ImpactSparks>()
        .add<VehicleSound>();
}

}  // namespace cr
