#pragma once
// A flat picture in the world: a square of `size` metres in the object's x-y plane, facing
// the object's -z (towards a camera looking along +z), tinted by `color`. Drawn with the
// transparent pass, unlit; a colour with zero alpha draws nothing but still counts for
// visibility, as the renderer is still there.
#include <string>

#include "platform/core/Describe.h"
#include "platform/core/Math.h"
#include "platform/render/Renderer.h"

namespace cr {

class SpriteRenderer : public Renderer {
public:
    std::string sprite;  // content path of a PNG; empty: a plain square
    Color color;
    Vec2 size{1, 1};

    SpriteRenderer() : Renderer(Kind::Sprite) {}
    Bounds worldBounds() const override;

    static void describe(Describe<SpriteRenderer>& d) {
        d.field("sprite", &SpriteRenderer::sprite)
            .field("color", &SpriteRenderer::color)
            .field("size", &SpriteRenderer::size);
    }
};

}  // namespace cr
