/*
 * Applies a paint choice and stores its number. The codec fills each vehicle's colour list from
 * the scene file; setPaint picks from the list of the vehicle in Playerselection::PlayerIndex, and
 * paintBody puts the material on the renderer.
 */
#include "garage/PaintScript.h"

#include "garage/Playerselection.h"
#include "platform/core/Engine.h"
#include "platform/store/SettingsStore.h"
#include "state/Settings.h"

namespace cr {

void FieldCodec<CustomMaterial>::read(CustomMaterial& value, const nlohmann::json& j,
                                      FieldContext& context) {
    if (!j.is_object()) {
        throw FieldError("expected an object {\"cusMat\": [materials]}");
    }
    // Filled first and moved into value at the end, so a throw leaves the caller's value
    // untouched. An empty object is accepted and gives no colours.
    CustomMaterial read;
    for (const auto& [key, item] : j.items()) {
        if (key != "cusMat") {
            throw FieldError("unknown member \"" + key + "\" (cusMat)");
        }
        try {
            FieldCodec<std::vector<Material>>::read(read.cusMat, item, context);
        } catch (const FieldError& e) {
            throw FieldError("cusMat: " + std::string(e.what()));
        }
    }
    value = std::move(read);
}

void paintBody(MeshRenderer& body, const Material& material) {
    // The list shrinks to one entry, so the index must return to 0; an old index of 2 would point
    // past the end.
    body.materials = {material};
    body.materialIndex = 0;
}

void PaintScript::setPaint(int matIndex) {
    const int vehicle = Playerselection::PlayerIndex;
    // A colour or vehicle the scene has no entry for paints nothing and stores nothing, so a
    // level never reads back a colour its vehicle lacks.
    if (vehicle < 0 || vehicle >= static_cast<int>(carMat.size()) ||
        vehicle >= static_cast<int>(cars.size())) {
        return;
    }
    const std::vector<Material>& colours = carMat[static_cast<std::size_t>(vehicle)].cusMat;
    if (matIndex < 0 || matIndex >= static_cast<int>(colours.size())) {
        return;
    }
    // A missing body skips only the painting; the choice is still stored.
    if (MeshRenderer* body = cars[static_cast<std::size_t>(vehicle)].get()) {
        paintBody(*body, colours[static_cast<std::size_t>(matIndex)]);
    }
    writeSetting(engine().get<SettingsStore>(), keys::material(vehicle), matIndex);
}

}  // namespace cr
