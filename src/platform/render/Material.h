#pragma once
// How a surface looks: a base colour (times its texture, when it has one) and an emission
// added on top, so lit and glowing parts need no special shaders. In a scene file:
//   {"color": "#c0392b", "texture": "textures/coin.png", "emission": [1, 0.8, 0.2, 1]}
// Ground meshes may blend a second texture in where their vertex alpha falls (`steepTexture`:
// the terrain's slopes), and a water surface ripples in game time and mirrors the sky.
#include <string>

#include "platform/core/FieldCodec.h"
#include "platform/core/Math.h"

namespace cr {

struct Material {
    Color color;
    std::string texture;         // content path of a PNG; empty: none
    std::string steepTexture;    // shown where the vertex alpha is 0; the mesh stays opaque
    Color emission{0, 0, 0, 1};  // added after lighting
    bool unlit = false;          // colour as is: sky props, effects
    bool transparent = false;    // alpha-blended after the opaque pass
    bool water = false;          // moving ripples, sun glints and the sky's reflection
    friend bool operator==(const Material&, const Material&) = default;
};

template <>
struct FieldCodec<Material> {
    static std::string typeName() { return "material"; }
    static void read(Material& value, const nlohmann::json& j, FieldContext& context);
};

}  // namespace cr
