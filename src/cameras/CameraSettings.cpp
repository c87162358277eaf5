/*
 * Reads the two camera tuning records from JSON through one shared routine. Each codec supplies a
 * table pairing keys with member pointers, and readRecord() looks up every key of the object in it
 * and passes the value to the float or bool codec.
 */
#include "cameras/CameraSettings.h"

#include <utility>
#include <vector>

namespace cr {
namespace {

// One table row: a JSON key and a pointer to either a float or a bool member. One of the two must
// be set, because readRecord() takes a null `number` to mean that `flag` is usable.
template <class Record>
struct Member {
    const char* name;
    float Record::*number = nullptr;
    bool Record::*flag = nullptr;
};

template <class Record>
void readRecord(Record& value, const nlohmann::json& j, FieldContext& context,
                const std::vector<Member<Record>>& members) {
    if (!j.is_object()) {
        throw FieldError("expected an object of " + FieldCodec<Record>::typeName());
    }
    // Work on a copy that starts from the caller's values: members the JSON omits keep them, and
    // an exception leaves the caller's record untouched. Reading {"height": 8} into a default
    // follow record keeps `distance` at 10.
    Record read = value;
    for (const auto& [key, item] : j.items()) {
        const Member<Record>* found = nullptr;
        for (const auto& m : members) {
            if (key == m.name) {
                found = &m;
            }
        }
        if (found == nullptr) {
            std::string known;
            for (const auto& m : members) {
                known += (known.empty() ? "" : ", ") + std::string(m.name);
            }
            throw FieldError("unknown member \"" + key + "\" (" + known + ")");
        }
        try {
            if (found->number != nullptr) {
                FieldCodec<float>::read(read.*(found->number), item, context);
            } else {
                FieldCodec<bool>::read(read.*(found->flag), item, context);
            }
        } catch (const FieldError& e) {
            // Puts the key in front so the message tells which member failed; exceptions of other
            // types pass through unchanged.
            throw FieldError(key + ": " + e.what());
        }
    }
    value = read;
}

}  // namespace

void FieldCodec<CameraSmoothFollowSettings>::read(CameraSmoothFollowSettings& value,
                                                  const nlohmann::json& j, FieldContext& context) {
    using S = CameraSmoothFollowSettings;
    // `followVelocity` is the one bool, so its row passes nullptr for `number` to reach `flag`.
    readRecord<S>(value, j, context,
                  {{"distance", &S::distance},
                   {"height", &S::height},
                   {"viewHeightRatio", &S::viewHeightRatio},
                   {"heightDamping", &S::heightDamping},
                   {"rotationDamping", &S::rotationDamping},
                   {"followVelocity", nullptr, &S::followVelocity},
                   {"velocityDamping", &S::velocityDamping}});
}

void FieldCodec<CameraOrbitSettings>::read(CameraOrbitSettings& value, const nlohmann::json& j,
                                           FieldContext& context) {
    using S = CameraOrbitSettings;
    // A member added to the struct needs a row here too, or its key is rejected as unknown.
    readRecord<S>(value, j, context,
                  {{"distance", &S::distance},
                   {"horizontalSpeed", &S::horizontalSpeed},
                   {"verticalSpeed", &S::verticalSpeed},
                   {"distanceSpeed", &S::distanceSpeed},
                   {"minVerticalAngle", &S::minVerticalAngle},
                   {"maxVerticalAngle", &S::maxVerticalAngle},
                   {"minDistance", &S::minDistance},
                   {"maxDistance", &S::maxDistance},
                   {"orbitDamping", &S::orbitDamping},
                   {"distanceDamping", &S::distanceDamping}});
}

}  // namespace cr
