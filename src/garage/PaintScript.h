#pragma once
// The colour buttons of the vehicle selection: paint the vehicle on show with one of its five
// colours and remember the choice per vehicle ("Material" + vehicle), owned or not.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Handle.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace cr {

// The colour choices of one vehicle, by colour number.
struct CustomMaterial {
    std::vector<Material> cusMat;
};

// In a scene file: {"cusMat": ["#c62828", "#1565c0", ...]}.
template <>
struct FieldCodec<CustomMaterial> {
    static std::string typeName() { return "custom material"; }
    static void read(CustomMaterial& value, const nlohmann::json& j, FieldContext& context);
};

class PaintScript : public Behaviour {
public:
    std::vector<CustomMaterial> carMat;      // by vehicle number
    std::vector<Handle<MeshRenderer>> cars;  // each vehicle model's body, by vehicle number

    void setPaint(int matIndex);
    void color1Sript() { setPaint(0); }
    void color2Sript() { setPaint(1); }
    void color3Sript() { setPaint(2); }
    void color4Sript() { setPaint(3); }
    void color5Sript() { setPaint(4); }

    static void describe(Describe<PaintScript>& d) {
        d.field("carMat", &PaintScript::carMat)
            .field("cars", &PaintScript::cars)
            .operation("setPaint", &PaintScript::setPaint)
            .operation("color1Sript", &PaintScript::color1Sript)
            .operation("color2Sript", &PaintScript::color2Sript)
            .operation("color3Sript", &PaintScript::color3Sript)
            .operation("color4Sript", &PaintScript::color4Sript)
            .operation("color5Sript", &PaintScript::color5Sript);
    }
};

// Makes `material` the one look the renderer draws.
void paintBody(MeshRenderer& body, const Material& material);

}  // namespace cr
