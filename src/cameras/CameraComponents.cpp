#include "cameras/CameraComponents.h"

#include "cameras/CameraFollow.h"
#include "cameras/Camerafallow.h"
#include "cameras/SmoothFollow.h"
#include "platform/scene/ComponentRegistry.h"

namespace cr {

void registerCameraComponents(ComponentRegistry& registry) {
    registry.add<SmoothFollow>().add<CameraFollow>().add<Camerafallow>();
}

}  // namespace cr
