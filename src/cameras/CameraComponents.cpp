/*
 * Registers seven component types by chaining one add() per type on the caller's registry.
 */
#include "cameras/CameraComponents.h"

#include "cameras/CameraFollow.h"
#include "cameras/CameraMovement.h"
#include "cameras/Camerafallow.h"
#include "cameras/PlayerCamera.h"
#include "cameras/SmoothFollow.h"
#include "cameras/SpaceManager.h"
#include "cameras/VehicleCameraController.h"
#include "platform/scene/ComponentRegistry.h"

namespace cr {

// A new camera type needs its header included above and its own link in this chain before this
// function registers it.
void registerCameraComponents(ComponentRegistry& registry) {
    registry.add<SmoothFollow>()
        .add<CameraFollow>()
        .add<Camerafallow>()
        .add<PlayerCamera>()
        .add<SpaceManager>()
        .add<CameraMovement>()
        .add<VehicleCameraController>();
}

}  // namespace cr
