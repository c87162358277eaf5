// Sun with shadow, hemisphere ambient, emission, distance fog; colours in linear light and
// gamma applied at the end, so the result does not depend on the framebuffer's colour space.
// Ground blends its steep texture in where the vertex alpha falls; water ripples with time,
// reflects the sky at grazing angles and glints in the sun.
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
uniform int uSteepTextured;
uniform sampler2D uSteepTexture;
uniform int uWater;
uniform float uSeconds;
uniform highp sampler2DShadow uShadowMap;
uniform int uShadows;
uniform vec3 uSunDirection;  // the way the light travels
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uSkyTop;     // linear, for reflections
uniform vec3 uHorizon;    // linear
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

// Slopes of a few crossing swells; cheap enough for software GL, and never repeating visibly.
vec3 waterNormal() {
    vec2 p = vWorld.xz;
    float t = uSeconds;
    vec2 slope = vec2(0.0);
    slope += vec2(0.8, 0.6) * cos(dot(p, vec2(0.8, 0.6)) * 0.9 + t * 1.6) * 0.10;
    slope += vec2(-0.5, 0.86) * cos(dot(p, vec2(-0.5, 0.86)) * 1.7 + t * 2.3) * 0.06;
    slope += vec2(0.2, -0.98) * cos(dot(p, vec2(0.2, -0.98)) * 3.1 + t * 3.1) * 0.035;
    return normalize(vec3(-slope.x, 1.0, -slope.y));
}

void main() {
    vec4 base = uColor * vColor;
    if (uTextured != 0) {
        vec4 texel = texture(uTexture, vUv);
        // Flat ground, most of it, reads one texture only; the gradients come from outside
        // the branch, where neighbouring pixels may take the other way.
        vec2 acrossX = dFdx(vUv);
        vec2 acrossY = dFdy(vUv);
        if (uSteepTextured != 0 && vColor.a < 0.995) {
            texel = mix(textureGrad(uSteepTexture, vUv, acrossX, acrossY), texel, vColor.a);
        }
        if (uSteepTextured != 0) {
            base.a = uColor.a;
        }
        base *= vec4(pow(texel.rgb, vec3(2.2)), texel.a);
    }
    vec3 color;
    if (uUnlit != 0) {
        color = base.rgb + uEmission;
    } else {
        vec3 n = uWater != 0 ? waterNormal() : normalize(vNormal);
        vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
        float sun = max(dot(n, -uSunDirection), 0.0) * sunVisibility();
        color = base.rgb * (ambient + uSunColor * sun) + uEmission;
        if (uWater != 0) {
            vec3 view = normalize(vWorld - uCameraPosition);
            vec3 bounced = reflect(view, n);
            float facing = 1.0 - max(dot(-view, n), 0.0);
            float fresnel = 0.04 + 0.96 * facing * facing * facing * facing * facing;
            vec3 sky = mix(uHorizon, uSkyTop, sqrt(clamp(bounced.y, 0.0, 1.0)));
            color = mix(color, sky, fresnel);
            color += uSunColor * pow(max(dot(bounced, -uSunDirection), 0.0), 180.0) * 3.0 * sun;
            base.a = mix(base.a, 1.0, fresnel);
        }
        float fog = clamp((distance(vWorld, uCameraPosition) - uFogStart) /
                              max(uFogEnd - uFogStart, 0.001), 0.0, 1.0);
        color = mix(color, uFogColor, fog);
    }
    outColor = vec4(pow(max(color, vec3(0.0)), vec3(1.0 / 2.2)), base.a);
}
