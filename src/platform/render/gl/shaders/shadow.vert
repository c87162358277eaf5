// Depth from the sun's side, for the shadow map.
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 aWorld;

uniform mat4 uLightMatrix;

void main() {
    gl_Position = uLightMatrix * (aWorld * vec4(aPosition, 1.0));
}
