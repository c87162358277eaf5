#pragma once
// Screen-space layout: every widget's rectangle in screen pixels (origin bottom left, y up, the
// same as input positions). A Canvas spans the screen and scales its content from a reference
// resolution; a UiRect places an object inside its parent's rectangle; an object without one
// fills its parent's rectangle.
#include <functional>

#include "platform/core/Math.h"

namespace cr {

class GameObject;
class Scene;

struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;

    float right() const { return x + width; }
    float top() const { return y + height; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Half-open, so two widgets that share an edge never both catch a point on it.
    bool contains(Vec2 p) const { return p.x >= x && p.x < right() && p.y >= y && p.y < top(); }
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// Where an object sits and how much its reference pixels are worth in screen pixels.
struct UiFrame {
    ScreenRect rect;
    float scale = 1.0f;
};

// The frame of `object` given its parent's frame.
UiFrame layoutChild(const UiFrame& parent, const GameObject& object, Vec2 screenSize);
// The frame of `object`, walking up through its parents to the screen.
UiFrame frameOf(const GameObject& object, Vec2 screenSize);

// Visits every object active in the hierarchy, in draw order (hierarchy order: parents before
// children, later siblings after earlier ones, so later means on top).
void walkCanvas(const Scene& scene, Vec2 screenSize,
                const std::function<void(GameObject&, const UiFrame&)>& visit);

}  // namespace cr
