#include "platform/ui/ButtonHolds.h"

#include "platform/ui/UiService.h"

namespace cr {

void ButtonHolds::hold(const std::string& button) {
    if (holds_[button]++ == 0) {
        ui_.pointerDown(button);
    }
}

void ButtonHolds::release(std::string_view button) {
    auto found = holds_.find(button);
    if (found == holds_.end()) {
        return;
    }
    if (--found->second <= 0) {
        holds_.erase(found);
        ui_.pointerUp(button);
    }
}

}  // namespace cr
