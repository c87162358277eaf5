#pragma once
// Gives its sprite one colour picked from `colors` when it starts, or hides it (fully
// transparent) with a chance of `invisibleProbability` percent. An empty list keeps the
// sprite's own colour.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/render/SpriteRenderer.h"

namespace cr {

class RandomColor : public Behaviour {
public:
    std::vector<Color> colors;
    int invisibleProbability = 30;  // percent, 0..100
    Handle<SpriteRenderer> spriteRenderer;

    void start() override;
    void Generate();

    static void describe(Describe<RandomColor>& d) {
        d.field("colors", &RandomColor::colors)
            .field("invisibleProbability", &RandomColor::invisibleProbability)
            .operation("Generate", &RandomColor::Generate);
    }
};

}  // namespace cr
