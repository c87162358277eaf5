// Effect squares, one instance each: particles and sprites. Facing 0: towards the camera,
// turned by the rotation; 1: along a streak, turned about it towards the camera; 2: lying on
// the ground across its normal, a little above it so that it does not flicker into the surface.
layout(location = 4) in vec4 aCentreSize;
layout(location = 5) in vec4 aColor;
layout(location = 6) in vec4 aRotationShapeFacing;
layout(location = 7) in vec3 aAlong;
layout(location = 8) in vec3 aNormal;

uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
uniform vec3 uCameraBack;

out vec2 vUv;
out vec4 vColor;
out float vShape;

vec3 across(vec3 axis, vec3 other) {
    vec3 side = cross(axis, other);
    float length2 = dot(side, side);
    return length2 > 1e-10 ? side * inversesqrt(length2) : uCameraRight;
}

void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) - 0.5;
    float facing = aRotationShapeFacing.z;
    float size = aCentreSize.w;
    vec3 world;
    if (facing < 0.5) {
        float c = cos(aRotationShapeFacing.x);
        float s = sin(aRotationShapeFacing.x);
        vec2 turned = vec2(c * corner.x - s * corner.y, s * corner.x + c * corner.y) * size;
        world = aCentreSize.xyz + uCameraRight * turned.x + uCameraUp * turned.y;
    } else if (facing < 1.5) {
        vec3 side = across(aAlong, uCameraBack) * size;
        world = aCentreSize.xyz + side * corner.x + aAlong * corner.y;
    } else {
        vec3 side = across(aNormal, aAlong) * size;
        world = aCentreSize.xyz + aNormal * 0.03 + side * corner.x + aAlong * corner.y;
    }
    vUv = vec2(corner.x + 0.5, 0.5 - corner.y);
    vColor = aColor;
    vShape = aRotationShapeFacing.y;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
