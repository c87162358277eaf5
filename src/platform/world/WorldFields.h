#pragma once
// The values the world components' scene-file fields hold beyond plain numbers: a road's
// control points, places along it and stretches of it, and a terrain's hills. Each reads a
// short form and a spelt-out one:
//   point:   [x, y, z]          or {"position": [x, y, z], "width": 12, "bank": 5}
//   spot:    120                or [120, -2]                (distance, metres right of centre)
//   stretch: [300, 340]         or {"from": 300, "to": 340, "side": "left"}
//   hill:    [x, z, 40, 12]     or {"position": [x, z], "radius": 40, "height": 12}
#include <string>

#include "platform/core/FieldCodec.h"
#include "platform/world/CentreLine.h"
#include "platform/world/HeightGrid.h"

namespace cr {

struct RoadSpot {
    float at = 0;      // metres along the road
    float across = 0;  // metres right of its centre
};

struct RoadStretch {
    enum class Side { Both, Left, Right };
    float from = 0;
    float to = 0;
    Side side = Side::Both;
    bool covers(Side which) const { return side == Side::Both || side == which; }
};

template <>
struct FieldCodec<RoadPoint> {
    static std::string typeName() { return "road point"; }
    static void read(RoadPoint& value, const nlohmann::json& j, FieldContext& context);
};

template <>
struct FieldCodec<RoadSpot> {
    static std::string typeName() { return "place on the road"; }
    static void read(RoadSpot& value, const nlohmann::json& j, FieldContext& context);
};

template <>
struct FieldCodec<RoadStretch> {
    static std::string typeName() { return "stretch of road"; }
    static void read(RoadStretch& value, const nlohmann::json& j, FieldContext& context);
};

template <>
struct FieldCodec<Hill> {
    static std::string typeName() { return "hill"; }
    static void read(Hill& value, const nlohmann::json& j, FieldContext& context);
};

// For the codecs of keyed values: a FieldError naming a key the value may not have.
void rejectUnknownValueKeys(const nlohmann::json& j, std::initializer_list<const char*> known);

// Reads `key` of a keyed value into `value` when it is there; errors name the key.
template <class T>
void readValueKey(T& value, const nlohmann::json& j, const char* key, FieldContext& context) {
    const auto found = j.find(key);
    if (found == j.end()) {
        return;
    }
    try {
        FieldCodec<T>::read(value, *found, context);
    } catch (const FieldError& e) {
        throw FieldError(std::string("key \"") + key + "\": " + e.what());
    }
}

class GameObject;

// World components build in their object's own space and hand out poses the game reads as
// world ones: a FieldError when the object is turned or scaled. `why` ends the message.
void requirePlacedOnly(const GameObject& object, const char* why);

}  // namespace cr
