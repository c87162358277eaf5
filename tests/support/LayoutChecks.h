#pragma once
// Shared by the layout tests: the phone and tablet shapes a screen is checked at, a wide glyph
// model, and the rect tests every check is made of.
#include <algorithm>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiService.h"

namespace cr::testing {

inline constexpr ScreenSize kScreenShapes[] = {
    {1280, 720}, {2340, 1080}, {2048, 1536}, {1334, 750}};

// Glyphs as wide and lines as tall as a proportional sans serif's widest run of text.
class RoomyMetrics : public FontMetrics {
public:
    float advance(char32_t, float pixelSize) const override { return 0.7f * pixelSize; }
    float ascent(float pixelSize) const override { return 0.93f * pixelSize; }
    float descent(float pixelSize) const override { return 0.24f * pixelSize; }
};

struct Widget {
    GameObject* object;
    ScreenRect rect;
};

// Every object at and below `o` that draws something on screen, with its rect, in scene order.
inline void collectWidgets(const UiService& ui, GameObject& o, std::vector<Widget>& out) {
    if (!o.activeInHierarchy()) {
        return;
    }
    for (const Graphic* g : o.getComponents<Graphic>()) {
        if (g->enabled()) {
            out.push_back({&o, ui.rectOf(o)});
            break;
        }
    }
    for (GameObject* c : o.children()) {
        collectWidgets(ui, *c, out);
    }
}

inline bool isAncestor(const GameObject* a, const GameObject* b) {
    for (const GameObject* o = b->parent(); o != nullptr; o = o->parent()) {
        if (o == a) {
            return true;
        }
    }
    return false;
}

inline constexpr float kLayoutSlack = 0.01f;

inline bool overlap(const ScreenRect& a, const ScreenRect& b) {
    return std::min(a.right(), b.right()) - std::max(a.x, b.x) > kLayoutSlack &&
           std::min(a.top(), b.top()) - std::max(a.y, b.y) > kLayoutSlack;
}

inline bool inside(const ScreenRect& inner, const ScreenRect& outer) {
    return inner.x >= outer.x - kLayoutSlack && inner.y >= outer.y - kLayoutSlack &&
           inner.right() <= outer.right() + kLayoutSlack &&
           inner.top() <= outer.top() + kLayoutSlack;
}

}  // namespace cr::testing
