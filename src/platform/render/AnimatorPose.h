#pragma once
// Simple poses for an Animator's states and bool parameters, so content can open doors or
// swing a character's limbs without animation clips. Each pose names a condition (the
// animator's current `state`, or a bool `parameter` having `value`), a `target` below this
// object ("" is the object itself), and what it adds to the target's rest pose (its local pose
// at start): a position offset, a rotation in degrees, and a swing (degrees, back and forth
// over `swingSeconds`). A pose eases in over `seconds` while its condition holds and out when
// it stops, so a door swings open and closed and a walk winds down.
//   { "type": "AnimatorPose", "poses": [
//       { "parameter": "doorState", "target": "DoorL", "rotation": [0, -70, 0], "seconds": 0.4 },
//       { "parameter": "iswalk", "target": "LegL", "swing": [30, 0, 0], "swingSeconds": 0.8 } ] }
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace cr {

class Animator;
class GameObject;

struct AnimatorPoseEntry {
    std::string state;      // matches the animator's current state; empty: not used
    std::string parameter;  // a bool parameter; empty: not used
    bool value = true;      // what the parameter must be
    std::string target;     // path below the animator's object; empty: the object itself
    Vec3 position{};        // added to the rest position
    Vec3 rotation{};        // degrees, turned from the rest rotation
    Vec3 swing{};           // degrees, the amplitude of a back-and-forth turn
    float swingSeconds = 1;
    float seconds = 0.25f;  // to ease in or out fully
};

template <>
struct FieldCodec<AnimatorPoseEntry> {
    static std::string typeName() { return "pose"; }
    static void read(AnimatorPoseEntry& value, const nlohmann::json& j, FieldContext& context);
};

class AnimatorPose : public Behaviour {
public:
    std::vector<AnimatorPoseEntry> poses;

    AnimatorPose() = default;
    AnimatorPose(const AnimatorPose& other) : Behaviour(other), poses(other.poses) {}

    void start() override;
    void update() override;
    // How far each pose is eased in, 0..1, in the order of `poses`.
    float weight(std::size_t pose) const;

    static void describe(Describe<AnimatorPose>& d) { d.field("poses", &AnimatorPose::poses); }

private:
    struct Target {
        Handle<GameObject> object;
        Vec3 restPosition;
        Quat restRotation;
        bool atRest = true;  // left alone until a pose moves it, so still objects stay still
    };
    bool holds(const AnimatorPoseEntry& pose, const Animator* animator) const;

    std::vector<Target> targets_;        // one per distinct target
    std::vector<std::size_t> targetOf_;  // per pose
    std::vector<float> weights_;         // per pose
    float clock_ = 0;
};

}  // namespace cr
