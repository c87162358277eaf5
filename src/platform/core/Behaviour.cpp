/*
 * Connects a component to its object, its scene and the engine's scheduler. Apart from setEnabled
 * and isActiveAndEnabled, the methods here go through object_ without a null check, so they need a
 * component that is attached to an object. Operations are looked up by name in info_: invoke hands
 * them to the scheduler for later, while callOperation runs them at once under the scene's guard.
 */
#include "platform/core/Behaviour.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace cr {

void Behaviour::setEnabled(bool enabled) {
    if (enabled_ == enabled || destroyed_) {
        return;
    }
    // Stored before the scene is told, so code that runs in response and asks isActiveAndEnabled
    // sees the new state. An unattached component just keeps the flag.
    enabled_ = enabled;
    if (object_ != nullptr) {
        object_->scene().componentEnabledChanged(*this);
    }
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && object_ != nullptr && object_->activeInHierarchy();
}

Transform& Behaviour::transform() const {
    return object_->transform();
}
Scene& Behaviour::scene() const {
    return object_->scene();
}
Engine& Behaviour::engine() const {
    return object_->engine();
}
Time& Behaviour::time() const {
    return engine().time();
}

void Behaviour::invoke(std::string_view operation, float seconds, Argument argument) {
    // Checked now, so a wrong name is logged when it is asked for and not once the delay is over.
    if (info_->findOperation(operation) == nullptr) {
        engine().log().warning(object_->path() + ": " + typeName() + " has no operation \"" +
                               std::string(operation) + "\" to call later");
        return;
    }
    // The scheduler gets an absolute game time: 2 s asked for at 10 s is due at 12. A negative
    // delay counts as 0.
    engine().scheduler().callAt(*this, std::string(operation), std::move(argument),
                                time().gameTime() + std::max(0.0f, seconds));
}

void Behaviour::cancelInvoke() {
    engine().scheduler().cancelCalls(*this);
}

void Behaviour::cancelInvoke(std::string_view operation) {
    engine().scheduler().cancelCalls(*this, operation);
}

bool Behaviour::isInvoking(std::string_view operation) const {
    return engine().scheduler().hasCall(*this, operation);
}

bool Behaviour::callOperation(std::string_view operation, const Argument& argument) {
    const OperationInfo* op = info_->findOperation(operation);
    if (op == nullptr) {
        return false;
    }
    // An operation that throws has been called (and the failure logged); only a refused
    // argument counts as not called.
    bool fits = true;
    scene().guarded(*this, "a call by name", [&] { fits = op->call(*this, argument); });
    if (!fits) {
        engine().log().warning(object_->path() + ": " + typeName() + "." + std::string(operation) +
                               " does not take that argument");
    }
    return fits;
}

void Behaviour::startSequence(Sequence sequence) {
    if (!isActiveAndEnabled()) {
        engine().log().warning(object_->path() + ": " + typeName() +
                               " cannot start a sequence while inactive");
        return;
    }
    engine().scheduler().startSequence(*this, std::move(sequence), time().gameTime());
}

void Behaviour::stopAllSequences() {
    engine().scheduler().stopSequences(*this);
}

}  // namespace cr
