// Sun with shadow, hemisphere ambient, emission, distance fog; colours in linear light and
// gamma applied at the end, so the result does not depend on the framebuffer's colour space.
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vLight;

uniform vec4 uColor;  // linear
uniform vec3 uEmission;
uniform int uUnlit;
uniform int uTextured;
uniform sampler2D uTexture;
uniform highp sampler2DShadow uShadowMap;
uniform int uShadows;
uniform vec3 uSunDirection;  // the way the light travels
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uFogColor;
uniform vec3 uCameraPosition;
uniform float uFogStart;
uniform float uFogEnd;

layout(location = 0) out vec4 outColor;

float sunVisibility() {
    if (uShadows == 0) {
        return 1.0;
    }
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) {
        return 1.0;
    }
    // One look-up: with linear filtering the comparison already blends four texels.
    return texture(uShadowMap, p);
}

void main() {
    vec4 base = uColor * vColor;
    if (uTextured != 0) {
        vec4 texel = texture(uTexture, vUv);
        base *= vec4(pow(texel.rgb, vec3(2.2)), texel.a);
    }
    vec3 color;
    if (uUnlit != 0) {
        color = base.rgb + uEmission;
    } else {
        vec3 n = normalize(vNormal);
        vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
        float sun = max(dot(n, -uSunDirection), 0.0) * sunVisibility();
        color = base.rgb * (ambient + uSunColor * sun) + uEmission;
        float fog = clamp((distance(vWorld, uCameraPosition) - uFogStart) /
                              max(uFogEnd - uFogStart, 0.001), 0.0, 1.0);
        color = mix(color, uFogColor, fog);
    }
    outColor = vec4(pow(max(color, vec3(0.0)), vec3(1.0 / 2.2)), base.a);
}
