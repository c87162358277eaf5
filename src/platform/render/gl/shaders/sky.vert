// One triangle over the whole view; each corner carries its view direction in the world.
uniform mat4 uViewProjection;

out vec3 vDirection;

void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    mat4 back = inverse(uViewProjection);
    vec4 far = back * vec4(p, 1.0, 1.0);
    vec4 near = back * vec4(p, -1.0, 1.0);
    vDirection = far.xyz / far.w - near.xyz / near.w;
    // On the far plane: drawn after the opaque batches, it shades only what they left empty.
    gl_Position = vec4(p, 1.0, 1.0);
}
