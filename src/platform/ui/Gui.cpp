/*
 * Records textured quads during a GUI pass and replays them to a painter later. Each quad is
 * stored with its corners already transformed and its colour copied, so changing the matrix or
 * colour affects only later draws. `beginPass` resets the drawing state and the list, which
 * otherwise lasts until the scene unloads.
 */
#include "platform/ui/Gui.h"

#include <cmath>

#include "platform/ui/UiService.h"

namespace cr {

GuiMatrix GuiMatrix::operator*(const GuiMatrix& inner) const {
    return {a * inner.a + c * inner.b,        b * inner.a + d * inner.b,
            a * inner.c + c * inner.d,        b * inner.c + d * inner.d,
            a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
}

GuiMatrix GuiMatrix::rotation(float degrees) {
    // `fmod` keeps the sign, so -90 stays -90 and becomes 270 below, which then matches an exact
    // quarter turn.
    double turned = std::fmod(static_cast<double>(degrees), 360.0);
    if (turned < 0) {
        turned += 360.0;
    }
    float cosine = 0;
    float sine = 0;
    // Quarter turns exactly, so a wheel drawn straight or upright lands on whole pixels.
    if (turned == 0.0) {
        cosine = 1;
    } else if (turned == 90.0) {
        sine = 1;
    } else if (turned == 180.0) {
        cosine = -1;
    } else if (turned == 270.0) {
        sine = -1;
    } else {
        const double radians = turned * static_cast<double>(kDegToRad);
        cosine = static_cast<float>(std::cos(radians));
        sine = static_cast<float>(std::sin(radians));
    }
    // With y pointing down, the usual counter-clockwise matrix turns clockwise on screen.
    return {cosine, sine, -sine, cosine, 0, 0};
}

void Gui::draw(Engine&) {
    beginPass();
}

void Gui::sceneUnloading(Engine&, Scene&) {
    // Texture names of the old scene must not be drawn over the new one.
    quads_.clear();
}

void Gui::beginPass() {
    color = Color{};
    matrix_ = GuiMatrix{};
    saved_.clear();
    quads_.clear();
}

// Falls back to the default screen when there is no source or it reports a size that is not
// positive.
Vec2 Gui::screenSize() const {
    if (screenSize_) {
        const Vec2 size = screenSize_();
        if (size.x > 0 && size.y > 0) {
            return size;
        }
    }
    return UiService::kDefaultScreen;
}

bool Gui::restoreMatrix() {
    if (saved_.empty()) {
        return false;
    }
    matrix_ = saved_.back();
    saved_.pop_back();
    return true;
}

void Gui::rotateAroundPivot(float degrees, Vec2 pivot) {
    // The rightmost factor acts first: the pivot moves to the origin, the turn happens there, and
    // the pivot moves back before the earlier matrix applies.
    matrix_ = matrix_ * GuiMatrix::translation(pivot) * GuiMatrix::rotation(degrees) *
              GuiMatrix::translation({-pivot.x, -pivot.y});
}

void Gui::drawTexture(const GuiRect& rect, const std::string& texture) {
    const float height = screenSize().y;
    auto corner = [&](float x, float y) {
        const Vec2 p = matrix_.apply({x, y});
        // The flip comes after the matrix, which works with y down: on a 720-high screen, y 0
        // becomes 720.
        return Vec2{p.x, height - p.y};
    };
    const float right = rect.x + rect.width;
    const float bottom = rect.y + rect.height;
    quads_.push_back(QuadDraw{{corner(rect.x, rect.y), corner(right, rect.y), corner(right, bottom),
                               corner(rect.x, bottom)},
                              texture,
                              color});
}

void Gui::paint(UiPainter& painter) const {
    // Quads go out in recording order.
    for (const QuadDraw& quad : quads_) {
        painter.drawQuad(quad);
    }
}

}  // namespace cr
