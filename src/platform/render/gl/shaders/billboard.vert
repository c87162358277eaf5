// Camera-facing squares, one instance each: particles and sprites.
layout(location = 4) in vec4 aCentreSize;
layout(location = 5) in vec4 aColor;
layout(location = 6) in vec2 aRotationTextured;

uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;

out vec2 vUv;
out vec4 vColor;
out float vTextured;

void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) - 0.5;
    float c = cos(aRotationTextured.x);
    float s = sin(aRotationTextured.x);
    vec2 turned = vec2(c * corner.x - s * corner.y, s * corner.x + c * corner.y) * aCentreSize.w;
    vec3 world = aCentreSize.xyz + uCameraRight * turned.x + uCameraUp * turned.y;
    vUv = vec2(corner.x + 0.5, 0.5 - corner.y);
    vColor = aColor;
    vTextured = aRotationTextured.y;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
