#pragma once
// What the render service keeps on a component it tracks. A copy of the component (when its
// object is copied) starts untracked and unseen, to be picked up when it goes live.
namespace cr {

struct RenderSlot {
    int index = -1;              // place in the service's list; -1: not tracked
    bool visible = false;        // seen by a camera in the last draw
    bool objectVisible = false;  // the object's visibility as last delivered to it

    RenderSlot() = default;
    RenderSlot(const RenderSlot&) {}
    RenderSlot& operator=(const RenderSlot&) { return *this; }
};

}  // namespace cr
