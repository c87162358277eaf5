#pragma once
// Tuning records of the body-swap camera's follow and orbit modes. In a scene file each is an
// object naming only the members it changes; an unknown member is an error.
#include <string>

#include "platform/core/FieldCodec.h"

namespace cr {

struct CameraSmoothFollowSettings {
    float distance = 10;
    float height = 5;
    float viewHeightRatio = 0.5f;
    float heightDamping = 2;
    float rotationDamping = 3;
    bool followVelocity = true;
    float velocityDamping = 5;
};

struct CameraOrbitSettings {
    float distance = 10;
    float horizontalSpeed = 5;
    float verticalSpeed = 2.5f;
    float distanceSpeed = 10;
    float minVerticalAngle = -20;
    float maxVerticalAngle = 80;
    float minDistance = 5;
    float maxDistance = 50;
    float orbitDamping = 4;
    float distanceDamping = 4;
};

template <>
struct FieldCodec<CameraSmoothFollowSettings> {
    static std::string typeName() { return "follow settings"; }
    static void read(CameraSmoothFollowSettings& value, const nlohmann::json& j,
                     FieldContext& context);
};

template <>
struct FieldCodec<CameraOrbitSettings> {
    static std::string typeName() { return "orbit settings"; }
    static void read(CameraOrbitSettings& value, const nlohmann::json& j, FieldContext& context);
};

}  // namespace cr
