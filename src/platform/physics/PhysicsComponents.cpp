/*
 * Adds the physics component types to a registry in one chained call.
 */
#include "platform/physics/PhysicsComponents.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PlaneCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/ComponentRegistry.h"

namespace cr {

// A new physics component needs an entry here to be registered by this call. The Collider base is
// not listed: it is abstract, so no instance of it can be created.
void registerPhysicsComponents(ComponentRegistry& registry) {
    registry.add<RigidBody>()
        .add<BoxCollider>()
        .add<SphereCollider>()
        .add<CapsuleCollider>()
        .add<PlaneCollider>()
        .add<MeshCollider>()
        .add<TerrainCollider>()
        .add<WheelCollider>()
        .add<VehicleController>();
}

}  // namespace cr
