/*
 * Enters the ambient behaviours in the component registry through one chain of add calls, a type
 * at a time. It creates no components itself.
 */
#include "ambient/AmbientComponents.h"

#include "ambient/AutoDestory.h"
#include "ambient/GradienText.h"
#include "ambient/IncreaseFPS.h"
#include "ambient/MeshCombiner.h"
#include "ambient/ParticleScript.h"
#include "ambient/PassEffect.h"
#include "ambient/RandomColor.h"
#include "ambient/RotaionScript3.h"
#include "ambient/RotaionScript4.h"
#include "ambient/curveExample.h"
#include "ambient/curveMove.h"
#include "ambient/fishesAI.h"
#include "ambient/nobbelcar.h"
#include "ambient/pathfallow.h"
#include "platform/scene/ComponentRegistry.h"

namespace cr {

void registerAmbientComponents(ComponentRegistry& registry) {
    // A new ambient component needs both its include above and its own add in this chain; the
    // include alone does not register it.
    registry.add<RotaionScript3>()
        .add<RotaionScript4>()
        .add<RandomColor>()
        .add<fishesAI>()
        .add<pathfallow>()
        .add<curveExample>()
        .add<curveMove>()
        .add<nobbelcar>()
        .add<GradienText>()
        .add<ParticleScript>()
        .add<AutoDestory>()
        .add<IncreaseFPS>()
        .add<MeshCombiner>()
        .add<PassEffect>();
}

}  // namespace cr
