/*
 * Keeps handlers in the order they subscribed and calls them in turn with the name of the pressed
 * or released button.
 */
#include "vehicle/OnpointerDown.h"

#include <algorithm>

#include "platform/core/GameObject.h"

namespace cr {

void ButtonEvent::subscribe(const void* owner, Handler handler) {
    handlers_.emplace_back(owner, std::move(handler));
}

void ButtonEvent::unsubscribe(const void* owner) {
    std::erase_if(handlers_, [owner](const auto& entry) { return entry.first == owner; });
}

void ButtonEvent::raise(const std::string& sender) const {
    // Looping over a copy keeps the iterators valid when a handler subscribes or unsubscribes
    // during the call.
    const auto snapshot = handlers_;
    for (const auto& [owner, handler] : snapshot) {
        handler(sender);
    }
}

void OnpointerDown::onPointerDown(const PointerEventData&) {
    buttonDown.raise(gameObject().name());
}

void OnpointerDown::onPointerUp(const PointerEventData&) {
    buttonUp.raise(gameObject().name());
}

}  // namespace cr
