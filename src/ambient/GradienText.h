#pragma once
// Colours a UI text with a vertical gradient: `bottomColor` at its lowest vertex, `topColor` at
// its highest, replacing the text's own colours, alpha included. A text whose vertices all sit
// at one height (nothing to spread the gradient over) takes `bottomColor`.
// Scene files give the colours as 8-bit hex ("#0000FFFF") or as 0..1 channels.
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Math.h"
#include "platform/ui/TextVertexHook.h"

namespace cr {

class GradienText : public Behaviour, public TextVertexHook {
public:
    Color topColor{0, 0, 1, 1};
    Color bottomColor{0, 0, 0, 1};

    void modifyText(TextGeometry& geometry) override { ModifyMesh(geometry); }
    void ModifyMesh(TextGeometry& vertices);

    static void describe(Describe<GradienText>& d) {
        d.field("topColor", &GradienText::topColor).field("bottomColor", &GradienText::bottomColor);
    }
};

}  // namespace cr
