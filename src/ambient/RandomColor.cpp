/*
 * Finds the sprite renderer once at start and keeps a handle to it, which Generate uses for each
 * draw of a colour.
 */
#include "ambient/RandomColor.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace cr {

void RandomColor::start() {
    spriteRenderer = getComponent<SpriteRenderer>();
    Generate();
}

void RandomColor::Generate() {
    SpriteRenderer* sprite = spriteRenderer.get();
    if (sprite == nullptr) {
        engine().log().warning(gameObject().path() + ": RandomColor has no sprite renderer");
        return;
    }
    Random& random = engine().random();
    // A chance of 0 skips this draw altogether; at 30, results 0 to 29 hide the sprite.
    if (invisibleProbability > 0 && random.range(0, 100) < invisibleProbability) {
        sprite->color = {0, 0, 0, 0};
        return;
    }
    const int index = random.range(0, static_cast<int>(colors.size()));
    if (!colors.empty()) {
        sprite->color = colors[static_cast<std::size_t>(index)];
    }
}

}  // namespace cr
