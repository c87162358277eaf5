#pragma once
// The immediate-mode GUI: what components draw from their GUI pass, in GUI space (pixels,
// origin at the top left of the screen, y down). Each pass starts from a white colour, the
// identity matrix and an empty list; drawTexture records a textured quad with the colour and
// matrix in effect, which the canvas painter draws after the canvas. Rotations are clockwise
// on screen for positive angles, so a wheel turned right has a positive angle.
// Algorithm: a 2D affine matrix and a stack of saved ones; corners are mapped through the
// matrix, then flipped to the painter's bottom-left origin.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/ui/UiPainter.h"

namespace cr {

// A rectangle in GUI space: (x, y) is its top left corner.
struct GuiRect {
    float x = 0, y = 0, width = 0, height = 0;

    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Half-open like the canvas rects.
    bool contains(Vec2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    friend bool operator==(const GuiRect&, const GuiRect&) = default;
};

// x' = a x + c y + tx, y' = b x + d y + ty.
struct GuiMatrix {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // This matrix applied after `inner`.
    GuiMatrix operator*(const GuiMatrix& inner) const;
    static GuiMatrix translation(Vec2 by) { return {1, 0, 0, 1, by.x, by.y}; }
    // Clockwise on screen (y down) for positive degrees; quarter turns are exact.
    static GuiMatrix rotation(float degrees);
    friend bool operator==(const GuiMatrix&, const GuiMatrix&) = default;
};

class Gui : public EngineService {
public:
    using ScreenSizeSource = std::function<Vec2()>;

    explicit Gui(ScreenSizeSource screenSize = {}) : screenSize_(std::move(screenSize)) {}

    // Runs just before the scene's GUI pass: a fresh start for it.
    void draw(Engine& engine) override;
    void sceneUnloading(Engine& engine, Scene& scene) override;
    void beginPass();

    Vec2 screenSize() const;
    // A touch-space point (origin bottom left, y up) in GUI space.
    Vec2 toGuiSpace(Vec2 screenPoint) const {
        return {screenPoint.x, screenSize().y - screenPoint.y};
    }

    // Tints every texture drawn after it, for the rest of the pass.
    Color color;

    const GuiMatrix& matrix() const { return matrix_; }
    void setMatrix(const GuiMatrix& matrix) { matrix_ = matrix; }
    // Save pushes the matrix in effect; restore pops the last one saved. A restore with
    // nothing saved leaves the matrix as it is and says false.
    void saveMatrix() { saved_.push_back(matrix_); }
    bool restoreMatrix();
    // Rotates what is drawn next around a point given in the current GUI space.
    void rotateAroundPivot(float degrees, Vec2 pivot);

    // The texture's top left lands on the rect's top left, through the matrix.
    void drawTexture(const GuiRect& rect, const std::string& texture);

    // This pass's quads (valid until the next pass begins), in the painter's coordinates.
    const std::vector<QuadDraw>& quads() const { return quads_; }
    void paint(UiPainter& painter) const;

private:
    ScreenSizeSource screenSize_;
    GuiMatrix matrix_;
    std::vector<GuiMatrix> saved_;
    std::vector<QuadDraw> quads_;
};

}  // namespace cr
