#pragma once
// Sits on each on-screen driving button and announces its presses and releases, by the button
// object's name, to whoever listens on the class-wide events.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/ui/PointerHandler.h"

namespace cr {

// A list of handlers, each kept under the address of the one who subscribed.
class ButtonEvent {
public:
    using Handler = std::function<void(const std::string& sender)>;

    void subscribe(const void* owner, Handler handler);
    void unsubscribe(const void* owner);
    bool empty() const { return handlers_.empty(); }
    // Handlers added or removed by a handler take effect for the next raise.
    void raise(const std::string& sender) const;

private:
    std::vector<std::pair<const void*, Handler>> handlers_;
};

class OnpointerDown : public Behaviour, public PointerHandler {
public:
    // Class-wide: they outlive scenes, so listeners leave them when they are disabled.
    static inline ButtonEvent buttonDown;
    static inline ButtonEvent buttonUp;

    void onPointerDown(const PointerEventData& event) override;
    void onPointerUp(const PointerEventData& event) override;

    static void describe(Describe<OnpointerDown>&) {}
};

}  // namespace cr
