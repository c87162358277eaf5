// A texture when the billboard has one, else a soft round dot.
in vec2 vUv;
in vec4 vColor;
in float vTextured;

uniform sampler2D uTexture;

layout(location = 0) out vec4 outColor;

void main() {
    vec4 shape;
    if (vTextured > 0.5) {
        shape = texture(uTexture, vUv);
    } else {
        float r = length(vUv - 0.5) * 2.0;
        shape = vec4(1.0, 1.0, 1.0, 1.0 - smoothstep(0.4, 1.0, r));
    }
    vec4 color = vColor * shape;
    if (color.a <= 0.003) {
        discard;
    }
    outColor = color;
}
