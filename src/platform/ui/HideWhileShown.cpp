#include "platform/ui/HideWhileShown.h"

#include <algorithm>

namespace cr {

void HideWhileShown::onEnable() {
    hideAll();
}

void HideWhileShown::update() {
    hideAll();
}

void HideWhileShown::hideAll() {
    for (const Handle<GameObject>& handle : hide) {
        GameObject* object = handle.get();
        if (object == nullptr || !object->activeSelf() || object == &gameObject()) {
            continue;
        }
        object->setActive(false);
        const bool known = std::any_of(hidden_.begin(), hidden_.end(),
                                       [&](const auto& h) { return h.get() == object; });
        if (!known) {
            hidden_.push_back(handle);
        }
    }
}

void HideWhileShown::onDisable() {
    // Only when this panel itself goes: a scene tearing down switches off its roots, and must
    // not switch anything back on on its way out.
    if (gameObject().activeSelf() && enabled()) {
        return;
    }
    // Copy: switching an object on may run code that shows or hides this panel.
    const std::vector<Handle<GameObject>> toShow = std::move(hidden_);
    hidden_.clear();
    for (const Handle<GameObject>& handle : toShow) {
        if (GameObject* object = handle.get()) {
            object->setActive(true);
        }
    }
}

}  // namespace cr
