/*
 * Builds the world box by transforming a flat centred rectangle: a `size` of {2, 1} spans x -1..1,
 * y -0.5..0.5.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/render/Frustum.h"
#include "platform/render/Matrix.h"

namespace cr {

Bounds SpriteRenderer::worldBounds() const {
    Bounds local{{-0.5f * size.x, -0.5f * size.y, 0}, {0.5f * size.x, 0.5f * size.y, 0}};
    return transformBounds(worldMatrix(transform()), local);
}

}  // namespace cr
