#pragma once
// Text standing in the world at its object, in the object's x-y plane, readable from a camera
// looking along the object's +z. `characterSize` is the letter height in metres before the
// object's scale.
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Math.h"
#include "platform/render/RenderSlot.h"

namespace cr {

class TextMesh : public Behaviour {
public:
    std::string text;
    float characterSize = 1;
    Color color;

    void onEnable() override;
    void onDisable() override;

    static void describe(Describe<TextMesh>& d) {
        d.field("text", &TextMesh::text)
            .field("characterSize", &TextMesh::characterSize)
            .field("color", &TextMesh::color);
    }

private:
    friend class RenderService;
    RenderSlot slot_;
};

}  // namespace cr
