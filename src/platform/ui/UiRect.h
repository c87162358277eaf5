#pragma once
// Places its object inside the parent's rectangle, in reference pixels. The anchors are
// fractions of the parent (equal anchors pin a point, different anchors stretch with the
// parent); the pivot is the point of this rectangle that sits at `offset` from the anchor.
#include <optional>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Math.h"

namespace cr {

struct ScreenRect;

// A size that a scene file may leave out ("size" absent or null).
template <>
struct FieldCodec<std::optional<Vec2>> {
    static std::string typeName() { return "vector2 or null"; }
    static void read(std::optional<Vec2>& value, const nlohmann::json& j, FieldContext& context);
};

class UiRect : public Behaviour {
public:
    static constexpr float kPinnedSize = 100.0f;

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 offset;
    // Added to the stretched span between the anchors; the whole size when they are equal.
    // Left unset, an axis whose anchors differ spans exactly between them and a pinned axis
    // is kPinnedSize long, so a stretched label never reaches past its parent.
    std::optional<Vec2> size;

    void setAnchor(Vec2 anchor) { anchorMin = anchorMax = anchor; }
    // The size delta in use on each axis, with the defaults above applied.
    Vec2 sizeDelta() const;
    ScreenRect place(const ScreenRect& parent, float scale) const;

    static void describe(Describe<UiRect>& d) {
        d.field("anchorMin", &UiRect::anchorMin)
            .field("anchorMax", &UiRect::anchorMax)
            .field("pivot", &UiRect::pivot)
            .field("offset", &UiRect::offset)
            .field("size", &UiRect::size);
    }
};

}  // namespace cr
