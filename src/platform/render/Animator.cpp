/*
 * Stores named parameters, letting a write through only if the name is in the matching declared
 * list. Reads look up the stored values directly, so a parameter not yet set gives false or 0.
 */
#include "platform/render/Animator.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace cr {

bool Animator::declared(const std::vector<std::string>& list, const std::string& name) {
    if (std::find(list.begin(), list.end(), name) != list.end()) {
        return true;
    }
    // insert reports true only for a new name, which limits the warning to one per name, shared
    // between bool and float parameters.
    if (reported_.insert(name).second) {
        engine().log().warning(gameObject().path() + ": Animator has no parameter \"" + name +
                               "\"");
    }
    return false;
}

void Animator::setBool(const std::string& name, bool value) {
    if (declared(boolParameters, name)) {
        bools_[name] = value;
    }
}

bool Animator::getBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

void Animator::setFloat(const std::string& name, float value) {
    if (declared(floatParameters, name)) {
        floats_[name] = value;
    }
}

float Animator::getFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

}  // namespace cr
