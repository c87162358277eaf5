// Shape 0: a soft round dot; 1: the texture; 2: a hard square.
in vec2 vUv;
in vec4 vColor;
in float vShape;

uniform sampler2D uTexture;

layout(location = 0) out vec4 outColor;

void main() {
    vec4 shape = vec4(1.0);
    if (vShape < 0.5) {
        float r = length(vUv - 0.5) * 2.0;
        shape.a = 1.0 - smoothstep(0.4, 1.0, r);
    } else if (vShape < 1.5) {
        shape = texture(uTexture, vUv);
    }
    vec4 color = vColor * shape;
    if (color.a <= 0.003) {
        discard;
    }
    outColor = color;
}
