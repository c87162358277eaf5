/*
 * Turns a rectangle and a fill or border setting into a flat list of triangle corners. Mapper ties
 * screen position to texture position, so a partly filled image is cropped, not squeezed; the
 * plain boxes and the radial fan take their corners from it. The sliced mesh uses its own tables
 * of cut positions instead. Both builders return an empty list for a rectangle without area, which
 * also keeps Mapper from dividing by zero.
 */
#include "platform/ui/ImageMesh.h"

#include <algorithm>
#include <cmath>

namespace cr {

namespace {

struct Mapper {
    ScreenRect rect;
    Color color;

    UiVertex at(float x, float y) const {
        return {{x, y}, color, {(x - rect.x) / rect.width, 1.0f - (y - rect.y) / rect.height}};
    }
};

void addBox(std::vector<UiVertex>& out, const Mapper& m, float x0, float y0, float x1, float y1) {
    const UiVertex bl = m.at(x0, y0), br = m.at(x1, y0), tr = m.at(x1, y1), tl = m.at(x0, y1);
    out.insert(out.end(), {bl, br, tr, tr, tl, bl});
}

// Where a ray from the centre at `angle` leaves the rectangle, in -1..1 on both axes.
Vec2 edgePoint(float angle) {
    // Dividing by the larger part puts the point on the square's edge: 30 degrees gives (0.866,
    // 0.5), so (1, 0.577). The larger part is at least about 0.707, so it is never zero.
    const float c = std::cos(angle), s = std::sin(angle);
    const float reach = std::max(std::abs(c), std::abs(s));
    return {c / reach, s / reach};
}

std::vector<UiVertex> radial(const Mapper& m, const ImageFill& fill) {
    const float startAngles[4] = {-kPi / 2, 0, kPi / 2, kPi};
    const float start = startAngles[std::clamp(fill.origin, 0, 3)];
    const float direction = fill.clockwise ? -1.0f : 1.0f;
    const float sweep = fill.amount * 2 * kPi;
    // The corners crossed on the way must be points of the fan, or it would cut them off.
    std::vector<float> steps = {0};
    for (int k = -8; k <= 8; ++k) {
        const float along = direction * (kPi / 4 + static_cast<float>(k) * kPi / 2 - start);
        // Origin 2 (top), clockwise, amount 0.25 sweeps pi/2 and crosses one corner at pi/4,
        // giving steps 0, pi/4, pi/2 and two triangles. The margins drop a corner lying on either
        // end, which would add an empty triangle.
        if (along > 1e-6f && along < sweep - 1e-6f) {
            steps.push_back(along);
        }
    }
    // A clockwise sweep finds the corners in falling order, so they are sorted before neighbours
    // are joined.
    std::sort(steps.begin(), steps.end());
    steps.push_back(sweep);

    const ScreenRect& r = m.rect;
    const Vec2 c = r.center();
    auto vertex = [&](float along) {
        const Vec2 p = edgePoint(start + direction * along);
        return m.at(c.x + p.x * r.width * 0.5f, c.y + p.y * r.height * 0.5f);
    };
    std::vector<UiVertex> out;
    for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
        out.insert(out.end(), {m.at(c.x, c.y), vertex(steps[i]), vertex(steps[i + 1])});
    }
    return out;
}

}  // namespace

std::vector<UiVertex> buildSlicedMesh(const ScreenRect& rect, float border, float uvBorder,
                                      Color color) {
    std::vector<UiVertex> out;
    // A NaN border would pass through the clamp and the empty-box test below and end up in the
    // corners.
    if (rect.width <= 0 || rect.height <= 0 || std::isnan(border) || std::isnan(uvBorder)) {
        return out;
    }
    // At most half the shorter side: a 100 by 20 rectangle with border 16 gets 10, so its middle
    // row has no height and six boxes remain.
    const float b = std::clamp(border, 0.0f, std::min(rect.width, rect.height) * 0.5f);
    const float u = std::clamp(uvBorder, 0.0f, 0.5f);
    const float xs[4] = {rect.x, rect.x + b, rect.right() - b, rect.right()};
    const float ys[4] = {rect.y, rect.y + b, rect.top() - b, rect.top()};
    const float us[4] = {0, u, 1 - u, 1};
    // Texture rows run top down, screen rows bottom up.
    const float vs[4] = {1, 1 - u, u, 0};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (xs[col + 1] - xs[col] <= 0 || ys[row + 1] - ys[row] <= 0) {
                continue;
            }
            const UiVertex bl{{xs[col], ys[row]}, color, {us[col], vs[row]}};
            const UiVertex br{{xs[col + 1], ys[row]}, color, {us[col + 1], vs[row]}};
            const UiVertex tr{{xs[col + 1], ys[row + 1]}, color, {us[col + 1], vs[row + 1]}};
            const UiVertex tl{{xs[col], ys[row + 1]}, color, {us[col], vs[row + 1]}};
            out.insert(out.end(), {bl, br, tr, tr, tl, bl});
        }
    }
    return out;
}

std::vector<UiVertex> buildImageMesh(const ScreenRect& rect, const ImageFill& fill, Color color) {
    std::vector<UiVertex> out;
    const float amount = std::isnan(fill.amount) ? 0.0f : clamp01(fill.amount);
    if (rect.width <= 0 || rect.height <= 0 || (fill.method != FillMethod::None && amount <= 0)) {
        return out;
    }
    const Mapper m{rect, color};
    if (fill.method == FillMethod::None || amount >= 1.0f) {
        addBox(out, m, rect.x, rect.y, rect.right(), rect.top());
    } else if (fill.method == FillMethod::Horizontal) {
        // A 200 wide rectangle at 0.25 gives 50: origin 1 keeps the right end, u 0.75 to 1; any
        // other origin keeps the left, u 0 to 0.25.
        const float w = rect.width * amount;
        fill.origin == 1 ? addBox(out, m, rect.right() - w, rect.y, rect.right(), rect.top())
                         : addBox(out, m, rect.x, rect.y, rect.x + w, rect.top());
    } else if (fill.method == FillMethod::Vertical) {
        const float h = rect.height * amount;
        fill.origin == 1 ? addBox(out, m, rect.x, rect.top() - h, rect.right(), rect.top())
                         : addBox(out, m, rect.x, rect.y, rect.right(), rect.y + h);
    } else {
        ImageFill clamped = fill;
        clamped.amount = amount;
        return radial(m, clamped);
    }
    return out;
}

}  // namespace cr
