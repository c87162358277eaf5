// Lit and unlit meshes, one instance matrix per copy.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 aWorld;

uniform mat4 uViewProjection;
uniform mat4 uLightMatrix;
uniform float uNormalOffset;

out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vLight;

void main() {
    vec4 world = aWorld * vec4(aPosition, 1.0);
    // Inverse transpose, so boxes scaled unevenly keep their normals square to the faces.
    vec3 normal = normalize(transpose(inverse(mat3(aWorld))) * aNormal);
    vWorld = world.xyz;
    vNormal = normal;
    vUv = aUv;
    vColor = vec4(pow(aColor.rgb, vec3(2.2)), aColor.a);
    // Looked up a little off the surface, so lit faces do not shadow themselves.
    vLight = uLightMatrix * vec4(world.xyz + normal * uNormalOffset, 1.0);
    gl_Position = uViewProjection * world;
}
