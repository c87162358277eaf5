// Horizon colour at eye level and below, the sky colour straight up.
in vec3 vDirection;

uniform vec3 uHorizonColor;
uniform vec3 uSkyColor;

layout(location = 0) out vec4 outColor;

void main() {
    float up = clamp(normalize(vDirection).y, 0.0, 1.0);
    outColor = vec4(mix(uHorizonColor, uSkyColor, sqrt(up)), 1.0);
}
