// The sky gradient from the horizon up, easing into the fog colour just above the horizon so
// that far ground meets the sky without a seam; the sun's disc with a glow around it; clouds on
// a flat layer overhead, drifting with time and thinning towards the horizon.
in vec3 vDirection;

uniform vec3 uHorizonColor;
uniform vec3 uSkyColor;
uniform vec3 uFogColor;
uniform vec3 uSunDirection;  // the way the light travels
uniform vec3 uSunColor;
uniform float uSunCosine;  // cos of the disc's radius; above 1: no disc
uniform int uClouded;
uniform sampler2D uClouds;
uniform vec3 uCloudColor;
uniform vec2 uCloudOffset;  // the drift so far, in cloud tiles

layout(location = 0) out vec4 outColor;

const float kCloudTile = 0.35;  // tiles across per unit of the layer's height

void main() {
    vec3 direction = normalize(vDirection);
    float up = clamp(direction.y, 0.0, 1.0);
    vec3 color = mix(uHorizonColor, uSkyColor, sqrt(up));
    color = mix(uFogColor, color, smoothstep(0.0, 0.08, up));

    float toSun = dot(direction, -uSunDirection);
    float glow = pow(max(toSun, 0.0), 48.0) * 0.45 + pow(max(toSun, 0.0), 6.0) * 0.12;
    color += uSunColor * glow;
    if (uClouded != 0 && direction.y > 0.02) {
        vec2 uv = direction.xz / direction.y * kCloudTile + uCloudOffset;
        float cover = texture(uClouds, uv).a * smoothstep(0.02, 0.3, direction.y);
        vec3 lit = uCloudColor * (0.85 + 0.3 * max(toSun, 0.0));
        color = mix(color, lit, cover * 0.9);
        toSun = mix(toSun, -1.0, cover);  // the disc hides behind a thick cloud
    }
    float disc = smoothstep(uSunCosine, mix(uSunCosine, 1.0, 0.3), toSun);
    color = mix(color, vec3(1.0, 0.98, 0.92) * max(uSunColor, vec3(0.6)), disc);
    outColor = vec4(color, 1.0);
}
