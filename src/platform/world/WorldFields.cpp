/*
 * Reads road points, spots, stretches and hills from JSON, each in a short or a keyed form, and
 * tests that an object is merely placed. Every codec fills a fresh local value and assigns it as
 * its last step, so a read that throws leaves the caller's value as it was, and a key left out
 * takes the type's default rather than what the target held before. Bad input ends in a FieldError
 * whose text says what was expected.
 */
#include "platform/world/WorldFields.h"

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"

namespace cr {

// Call it only once `j` is known to be an object. "_comment" passes everywhere, so content can
// carry notes. A misspelt "widht" on a point gives: unknown key "widht" (known: position, width,
// bank).
void rejectUnknownValueKeys(const nlohmann::json& j, std::initializer_list<const char*> known) {
    for (const auto& [key, value] : j.items()) {
        bool found = key == "_comment";
        for (const char* name : known) {
            found = found || key == name;
        }
        if (!found) {
            std::string list;
            for (const char* name : known) {
                list += (list.empty() ? "" : ", ") + std::string(name);
            }
            throw FieldError("unknown key \"" + key + "\" (known: " + list + ")");
        }
    }
}

void FieldCodec<RoadPoint>::read(RoadPoint& value, const nlohmann::json& j, FieldContext& context) {
    RoadPoint point;
    // No length test here, unlike the other short forms: the whole array goes to the Vec3 codec.
    if (j.is_array()) {
        FieldCodec<Vec3>::read(point.position, j, context);
    } else if (j.is_object()) {
        rejectUnknownValueKeys(j, {"position", "width", "bank"});
        // Tested by hand because readValueKey passes over an absent key in silence.
        if (!j.contains("position")) {
            throw FieldError("a point needs a \"position\"");
        }
        readValueKey(point.position, j, "position", context);
        readValueKey(point.width, j, "width", context);
        readValueKey(point.bank, j, "bank", context);
    } else {
        throw FieldError("expected [x, y, z] or {\"position\": [x, y, z], \"width\", \"bank\"}");
    }
    value = point;
}

// A lone number leaves `across` at 0, the centre line. So 120 is 120 m along on the centre, and
// [120, -2] is the same distance but 2 m to the left.
void FieldCodec<RoadSpot>::read(RoadSpot& value, const nlohmann::json& j, FieldContext& context) {
    RoadSpot spot;
    if (j.is_number()) {
        FieldCodec<float>::read(spot.at, j, context);
    } else if (j.is_array() && j.size() == 2) {
        FieldCodec<float>::read(spot.at, j[0], context);
        FieldCodec<float>::read(spot.across, j[1], context);
    } else {
        throw FieldError("expected a distance along the road, or [distance, across]");
    }
    value = spot;
}

// The order of `from` and `to` is not compared here, so code using a stretch can't count on from
// <= to from this read. The short form covers both sides; naming one takes the keyed form.
void FieldCodec<RoadStretch>::read(RoadStretch& value, const nlohmann::json& j,
                                   FieldContext& context) {
    RoadStretch stretch;
    if (j.is_array() && j.size() == 2) {
        FieldCodec<float>::read(stretch.from, j[0], context);
        FieldCodec<float>::read(stretch.to, j[1], context);
    } else if (j.is_object()) {
        rejectUnknownValueKeys(j, {"from", "to", "side"});
        if (!j.contains("from") || !j.contains("to")) {
            throw FieldError("a stretch needs \"from\" and \"to\"");
        }
        readValueKey(stretch.from, j, "from", context);
        readValueKey(stretch.to, j, "to", context);
        // Starts as "both" so that a missing key and a spelt-out "both" take the same path;
        // neither needs an assignment below, as the stretch already begins with Side::Both.
        std::string side = "both";
        readValueKey(side, j, "side", context);
        if (side == "left") {
            stretch.side = RoadStretch::Side::Left;
        } else if (side == "right") {
            stretch.side = RoadStretch::Side::Right;
        } else if (side != "both") {
            throw FieldError("key \"side\": expected \"left\", \"right\" or \"both\", not \"" +
                             side + "\"");
        }
    } else {
        throw FieldError("expected [from, to] or {\"from\", \"to\", \"side\"}");
    }
    value = stretch;
}

// The ground position is a pair, so its `y` holds the world's z: [10, -20, 40, 12] is a hill at x
// 10, z -20, with radius 40 and height 12. The radius is not judged here; Terrain::check refuses
// one that isn't above 0.
void FieldCodec<Hill>::read(Hill& value, const nlohmann::json& j, FieldContext& context) {
    Hill hill;
    if (j.is_array() && j.size() == 4) {
        FieldCodec<float>::read(hill.position.x, j[0], context);
        FieldCodec<float>::read(hill.position.y, j[1], context);
        FieldCodec<float>::read(hill.radius, j[2], context);
        FieldCodec<float>::read(hill.height, j[3], context);
    } else if (j.is_object()) {
        rejectUnknownValueKeys(j, {"position", "radius", "height"});
        if (!j.contains("position")) {
            throw FieldError("a hill needs a \"position\" [x, z]");
        }
        readValueKey(hill.position, j, "position", context);
        readValueKey(hill.radius, j, "radius", context);
        readValueKey(hill.height, j, "height", context);
    } else {
        throw FieldError(
            "expected [x, z, radius, height] or {\"position\", \"radius\", \"height\"}");
    }
    value = hill;
}

// Compares with small tolerances, because poses worked out in floating point are rarely exact. The
// scale test measures all three axes together: 1.00005 on one axis passes, while 1.0001 on all
// three is about 0.00017 away and fails. Position is left free.
void requirePlacedOnly(const GameObject& object, const char* why) {
    const Transform& pose = object.transform();
    if (angleBetween(pose.rotation(), Quat::identity()) > 0.01f ||
        distance(pose.lossyScale(), Vec3::one()) > 1e-4f) {
        throw FieldError(std::string("its object is turned or scaled: ") + why);
    }
}

}  // namespace cr
