#pragma once
// Lets a component hear pointers on its object, for press-and-hold controls. A component
// deriving from Behaviour and this interface receives the events while it is enabled, the same
// way a Button does: down when a finger lands on the object, up when that same finger lifts
// (wherever it is by then), click when it lifts over the same object; drag whenever that
// finger moves in between.
#include "platform/core/Math.h"

namespace cr {

class GameObject;

struct PointerEventData {
    int pointerId = 0;  // the finger id; kMousePointer for the mouse; negative for presses by name
    Vec2 position;      // screen pixels, origin bottom left
    GameObject* target = nullptr;  // the object that took the press

    static constexpr int kMousePointer = -1;
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void onPointerDown(const PointerEventData& /*event*/) {}
    virtual void onPointerUp(const PointerEventData& /*event*/) {}
    virtual void onPointerClick(const PointerEventData& /*event*/) {}
    virtual void onDrag(const PointerEventData& /*event*/) {}
};

}  // namespace cr
