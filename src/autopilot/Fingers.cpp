/*
 * Compares the wanted holds with the held ones by name in two passes, first ending those left out,
 * then starting or moving the rest.
 */
#include "autopilot/Fingers.h"

namespace cr {

std::vector<InputEvent> Fingers::hold(const std::map<std::string, Vec2>& wanted) {
    std::vector<InputEvent> events;
    for (auto it = held_.begin(); it != held_.end();) {
        if (wanted.count(it->first) == 0) {
            events.emplace_back(TouchEvent{it->second.id, TouchPhase::Ended, it->second.at});
            // Erasing invalidates the iterator, so the event above copies the finger first.
            it = held_.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& [name, at] : wanted) {
        auto found = held_.find(name);
        if (found == held_.end()) {
            const Finger finger{nextId_++, at};
            held_.emplace(name, finger);
            events.emplace_back(TouchEvent{finger.id, TouchPhase::Began, at});
        } else if (!(found->second.at == at)) {
            // Stored so that a later release ends here.
            found->second.at = at;
            events.emplace_back(TouchEvent{found->second.id, TouchPhase::Moved, at});
        }
    }
    return events;
}

}  // namespace cr
