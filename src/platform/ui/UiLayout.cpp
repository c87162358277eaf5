/*
 * Computes frames from the top down, beginning with the whole screen at scale 1. walkCanvas
 * descends and hands each frame to the children, while frameOf recurses up to the root for a
 * single object. Both apply layoutChild at every level, so drawing, hit testing and single lookups
 * agree.
 */
#include "platform/ui/UiLayout.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiRect.h"

namespace cr {

namespace {

void walkObject(GameObject& object, const UiFrame& parent, Vec2 screenSize,
                const std::function<void(GameObject&, const UiFrame&)>& visit) {
    // An inactive object cuts off its whole subtree; frameOf makes no such check.
    if (!object.activeInHierarchy()) {
        return;
    }
    // Computed before the visit, so a layout change made by the visit does not affect the frame
    // its children get in this walk.
    UiFrame frame = layoutChild(parent, object, screenSize);
    visit(object, frame);
    for (GameObject* child : object.children()) {
        walkObject(*child, frame, screenSize, visit);
    }
}

UiFrame screenFrame(Vec2 screenSize) {
    return {{0, 0, screenSize.x, screenSize.y}, 1.0f};
}

}  // namespace

UiFrame layoutChild(const UiFrame& parent, const GameObject& object, Vec2 screenSize) {
    // A disabled layout component is ignored, like any other disabled component.
    if (const auto* canvas = object.getComponent<Canvas>(); canvas && canvas->enabled()) {
        // The parent's frame is dropped, so even a nested canvas covers the full screen with its
        // own scale.
        return {screenFrame(screenSize).rect, canvas->scaleFor(screenSize)};
    }
    if (const auto* rect = object.getComponent<UiRect>(); rect && rect->enabled()) {
        return {rect->place(parent.rect, parent.scale), parent.scale};
    }
    return parent;
}

UiFrame frameOf(const GameObject& object, Vec2 screenSize) {
    UiFrame parent = object.parent() != nullptr ? frameOf(*object.parent(), screenSize)
                                                : screenFrame(screenSize);
    return layoutChild(parent, object, screenSize);
}

void walkCanvas(const Scene& scene, Vec2 screenSize,
                const std::function<void(GameObject&, const UiFrame&)>& visit) {
    // Copy: a visit may switch panels on or off, which must not upset this walk.
    std::vector<GameObject*> roots = scene.roots();
    for (GameObject* root : roots) {
        walkObject(*root, screenFrame(screenSize), screenSize, visit);
    }
}

}  // namespace cr
