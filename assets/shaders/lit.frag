// Surface colour: material colour, texture and vertex colours, lit by the sun with its shadow map and the
// sky/ground ambient, then blended into the distance fog.
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vLightPos;

uniform vec4 uColor;
uniform bool uUseTexture;
uniform sampler2D uTexture;
uniform bool uVertexColors;
uniform vec3 uEmissive;

uniform vec3 uLightDir;   // the direction the sunlight travels
uniform vec3 uLightColor; // colour times intensity; black without a sun
uniform bool uShadows;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform float uShadowStrength;

uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;

uniform vec3 uCameraPos;
uniform int uFogMode; // 0 none, 1 linear, 2 exponential, 3 exponential squared
uniform vec3 uFogColor;
uniform vec3 uFogParams; // start, end, density

out vec4 fragColor;

float sunVisibility(vec3 normal) {
    if (!uShadows) return 1.0;
    vec3 p = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // Surfaces at a grazing angle to the sun need a larger bias to keep them free of acne.
    float slope = 1.0 - clamp(dot(normal, -uLightDir), 0.0, 1.0);
    float bias = uShadowTexel * (1.0 + 4.0 * slope);
    float lit = 0.0;
    for (int i = 0; i < 4; ++i) {
        vec2 offset = vec2(float(i % 2) - 0.5, float(i / 2) - 0.5) * uShadowTexel;
        lit += texture(uShadowMap, vec3(p.xy + offset, p.z - bias));
    }
    return mix(1.0, lit * 0.25, uShadowStrength);
}

void main() {
    vec4 base = uColor;
    if (uUseTexture) base *= texture(uTexture, vUv);
    if (uVertexColors) base *= vColor;

    vec3 normal = normalize(vNormal);
    float hemi = normal.y * 0.5 + 0.5;
    vec3 ambient = mix(uAmbientGround, uAmbientSky, hemi);
    float diffuse = max(dot(normal, -uLightDir), 0.0);
    vec3 lit = base.rgb * (ambient + uLightColor * diffuse * sunVisibility(normal)) + uEmissive;

    if (uFogMode != 0) {
        float d = distance(vWorld, uCameraPos);
        float f;
        if (uFogMode == 1)
            f = clamp((uFogParams.y - d) / max(uFogParams.y - uFogParams.x, 0.0001), 0.0, 1.0);
        else if (uFogMode == 2)
            f = exp(-uFogParams.z * d);
        else
            f = exp(-(uFogParams.z * d) * (uFogParams.z * d));
        lit = mix(uFogColor, lit, f);
    }
    fragColor = vec4(lit, base.a);
}
