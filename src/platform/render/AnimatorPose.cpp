/*
 * Reads pose entries from JSON and blends objects towards them while an Animator's state or bool
 * parameter matches. start() resolves each pose's target and records its rest transform; update()
 * then moves every pose weight towards 0 or 1 and writes rest plus the weighted sum of offsets to
 * each target. targetOf_ and weights_ run parallel to poses, so they depend on the order the poses
 * had in start().
 */
#include "platform/render/AnimatorPose.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Animator.h"

namespace cr {

namespace {

template <class M>
void readMember(M& member, const nlohmann::json& j, const char* name, FieldContext& context) {
    // Rethrows with the field's name in front, so the message tells which member of the pose was
    // wrong.
    try {
        FieldCodec<M>::read(member, j, context);
    } catch (const FieldError& e) {
        throw FieldError(std::string(name) + ": " + e.what());
    }
}

// Eases in and out: 0, 0.5 and 1 stay as they are, while 0.25 becomes about 0.16.
float smooth(float t) {
    return t * t * (3 - 2 * t);
}

}  // namespace

void FieldCodec<AnimatorPoseEntry>::read(AnimatorPoseEntry& value, const nlohmann::json& j,
                                         FieldContext& context) {
    if (!j.is_object()) {
        throw FieldError("expected a pose object");
    }
    // Filled separately and assigned at the end, so a failed read leaves value unchanged. Keys
    // that are absent keep their defaults.
    AnimatorPoseEntry read;
    for (const auto& [key, item] : j.items()) {
        if (key == "state") {
            readMember(read.state, item, "state", context);
        } else if (key == "parameter") {
            readMember(read.parameter, item, "parameter", context);
        } else if (key == "value") {
            readMember(read.value, item, "value", context);
        } else if (key == "target") {
            readMember(read.target, item, "target", context);
        } else if (key == "position") {
            readMember(read.position, item, "position", context);
        } else if (key == "rotation") {
            readMember(read.rotation, item, "rotation", context);
        } else if (key == "swing") {
            readMember(read.swing, item, "swing", context);
        } else if (key == "swingSeconds") {
            readMember(read.swingSeconds, item, "swingSeconds", context);
        } else if (key == "seconds") {
            readMember(read.seconds, item, "seconds", context);
        } else {
            throw FieldError("unknown pose field \"" + key +
                             "\" (state, parameter, value, target, position, rotation, swing, "
                             "swingSeconds, seconds)");
        }
    }
    // Without either condition the pose would hold whenever an Animator is present.
    if (read.state.empty() && read.parameter.empty()) {
        throw FieldError("a pose needs a \"state\" or a \"parameter\"");
    }
    value = read;
}

void AnimatorPose::start() {
    targets_.clear();
    targetOf_.clear();
    weights_.assign(poses.size(), 0.0f);
    for (const AnimatorPoseEntry& pose : poses) {
        GameObject* object =
            pose.target.empty() ? &gameObject() : gameObject().findChild(pose.target);
        if (object == nullptr) {
            engine().log().warning(gameObject().path() + ": AnimatorPose has no target \"" +
                                   pose.target + "\"");
        }
        std::size_t index = 0;
        // Poses on the same object share one Target, so their offsets add up instead of
        // overwriting each other. Targets A, B, A give targetOf_ 0, 1, 0. Poses whose target was
        // not found share an empty entry, which update() skips.
        while (index < targets_.size() && targets_[index].object.get() != object) {
            ++index;
        }
        if (index == targets_.size()) {
            Target t;
            t.object.reset(object);
            if (object != nullptr) {
                // Offsets are applied to this transform, so it has to be taken before any pose has
                // moved the object.
                t.restPosition = object->transform().localPosition();
                t.restRotation = object->transform().localRotation();
            }
            targets_.push_back(t);
        }
        targetOf_.push_back(index);
    }
}

// Conditions that are filled in must all match; an empty one is ignored. Without an Animator
// nothing holds, so the poses fade out.
bool AnimatorPose::holds(const AnimatorPoseEntry& pose, const Animator* animator) const {
    if (animator == nullptr) {
        return false;
    }
    if (!pose.state.empty() && animator->state != pose.state) {
        return false;
    }
    if (!pose.parameter.empty() && animator->getBool(pose.parameter) != pose.value) {
        return false;
    }
    return true;
}

float AnimatorPose::weight(std::size_t pose) const {
    return pose < weights_.size() ? weights_[pose] : 0.0f;
}

void AnimatorPose::update() {
    const Animator* animator = getComponent<Animator>();
    // The Animator's speed scales both fading and swinging; at 0 both freeze.
    float seconds = time().frameSeconds() * (animator != nullptr ? animator->speed : 1.0f);
    clock_ += seconds;
    // Checking both sizes keeps the indexes valid if poses changed length after start().
    for (std::size_t i = 0; i < poses.size() && i < weights_.size(); ++i) {
        // With seconds = 0.5, a 0.1 s frame moves the weight by 0.2, so a full fade takes five
        // frames. Zero or less switches at once.
        float step = poses[i].seconds > 0 ? seconds / poses[i].seconds : 1.0f;
        float goal = holds(poses[i], animator) ? 1.0f : 0.0f;
        // Clamping to the goal stops the weight from overshooting and flickering around it.
        weights_[i] = goal > weights_[i] ? std::min(goal, weights_[i] + step)
                                         : std::max(goal, weights_[i] - step);
    }
    for (std::size_t t = 0; t < targets_.size(); ++t) {
        GameObject* object = targets_[t].object.get();
        if (object == nullptr) {
            continue;
        }
        Vec3 offset{};
        Vec3 turn{};
        bool moved = false;
        for (std::size_t i = 0; i < poses.size() && i < weights_.size(); ++i) {
            if (targetOf_[i] != t || weights_[i] <= 0) {
                continue;
            }
            const AnimatorPoseEntry& pose = poses[i];
            moved = true;
            float w = smooth(weights_[i]);
            // All swings read the same clock, so poses with equal swingSeconds move in step.
            float phase =
                pose.swingSeconds > 0 ? std::sin(2 * kPi * clock_ / pose.swingSeconds) : 0.0f;
            offset += pose.position * w;
            turn += (pose.rotation + pose.swing * phase) * w;
        }
        // Once the weights reach zero, one more write puts the object exactly back at rest; after
        // that it is left alone and other code can move it.
        if (!moved && targets_[t].atRest) {
            continue;
        }
        targets_[t].atRest = !moved;
        object->transform().setLocalPosition(targets_[t].restPosition + offset);
        // Multiplying on the right turns the object about its own resting axes, while the position
        // offset is along its parent's axes.
        object->transform().setLocalRotation(targets_[t].restRotation * Quat::euler(turn));
    }
}

}  // namespace cr
