/*
 * Reads a material from JSON, either as an object of named fields or as a bare colour. Each field
 * goes through `readMember`, which hands it to the codec of its type and puts the field's name in
 * front of an error.
 */
#include "platform/render/Material.h"

namespace cr {

namespace {

// M is deduced from the member, so the codec follows the field's declared type. A bad colour
// reports as "color: " and then the codec's reason.
template <class M>
void readMember(M& member, const nlohmann::json& j, const char* name, FieldContext& context) {
    try {
        FieldCodec<M>::read(member, j, context);
    } catch (const FieldError& e) {
        throw FieldError(std::string(name) + ": " + e.what());
    }
}

}  // namespace

// A bare colour is the common case, so it stands for a material of that colour.
void FieldCodec<Material>::read(Material& value, const nlohmann::json& j, FieldContext& context) {
    // Filled on the side and assigned at the end: a throw leaves `value` as it was, and fields
    // absent from the JSON get their defaults, not what `value` held before.
    Material read;
    if (!j.is_object()) {
        FieldCodec<Color>::read(read.color, j, context);
        value = read;
        return;
    }
    for (const auto& [key, item] : j.items()) {
        if (key == "color") {
            readMember(read.color, item, "color", context);
        } else if (key == "texture") {
            readMember(read.texture, item, "texture", context);
        } else if (key == "steepTexture") {
            readMember(read.steepTexture, item, "steepTexture", context);
        } else if (key == "water") {
            readMember(read.water, item, "water", context);
        } else if (key == "emission") {
            readMember(read.emission, item, "emission", context);
        } else if (key == "unlit") {
            readMember(read.unlit, item, "unlit", context);
        } else if (key == "transparent") {
            readMember(read.transparent, item, "transparent", context);
        } else {
            // Unknown keys are refused, so a misspelt field is reported and not silently ignored.
            throw FieldError(
                "unknown material field \"" + key +
                "\" (color, texture, steepTexture, emission, unlit, transparent, water)");
        }
    }
    value = read;
}

}  // namespace cr
