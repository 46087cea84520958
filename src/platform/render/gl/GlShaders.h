#pragma once
// The GL backend's shader sources, GLSL ES 3.00 without its version line (see
// gl::Program::Build, which puts the right one in front).
namespace hg::gl::shaders {

// Lit or unlit meshes, one instance per drawn object: per-vertex position, normal,
// picture coordinate and colour; per-instance object-to-world and normal matrices
// and colour. Lights and fog in world space.
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aVertexColor;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
layout(location = 8) in vec3 aNormal0;
layout(location = 9) in vec3 aNormal1;
layout(location = 10) in vec3 aNormal2;
layout(location = 11) in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(aNormal0, aNormal1, aNormal2) * aNormal;
    vUv = aUv;
    vColor = aColor * aVertexColor;
    gl_Position = uViewProjection * world;
}
)";

// Fog shared by the mesh and the world-space sprite programs.
#define HG_FOG_GLSL                                                              \
    "uniform int uFogMode;\n"                                                    \
    "uniform vec3 uFogColor;\n"                                                  \
    "uniform vec3 uFogParams;\n"                                                 \
    "uniform vec3 uCameraPosition;\n"                                            \
    "vec3 ApplyFog(vec3 color, vec3 world) {\n"                                  \
    "    if (uFogMode == 0) return color;\n"                                     \
    "    float d = length(world - uCameraPosition);\n"                           \
    "    float f;\n"                                                             \
    "    if (uFogMode == 1) f = (uFogParams.z - d) / max(uFogParams.z - uFogParams.y, 1e-4);\n" \
    "    else if (uFogMode == 2) f = exp(-uFogParams.x * d);\n"                  \
    "    else { float k = uFogParams.x * d; f = exp(-k * k); }\n"                \
    "    return mix(uFogColor, color, clamp(f, 0.0, 1.0));\n"                    \
    "}\n"

inline constexpr const char* kMeshFragment = HG_FOG_GLSL R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uLit;
uniform vec3 uAmbient;
const int kMaxLights = 8;
uniform int uLightCount;
uniform vec4 uLightPosition[kMaxLights];   // xyz; w: 0 directional, 1 point, 2 spot
uniform vec4 uLightDirection[kMaxLights];  // the way it shines; w: cosine of the cone's half angle
uniform vec4 uLightColor[kMaxLights];      // colour times intensity; w: range
out vec4 fragColor;
void main() {
    vec4 base = texture(uTexture, vUv) * vColor;
    vec3 color = base.rgb;
    if (uLit == 1) {
        vec3 n = normalize(vNormal);
        vec3 light = uAmbient;
        for (int i = 0; i < kMaxLights; ++i) {
            if (i >= uLightCount) break;
            vec3 toLight;
            float strength = 1.0;
            if (uLightPosition[i].w == 0.0) {
                toLight = -uLightDirection[i].xyz;
            } else {
                vec3 offset = uLightPosition[i].xyz - vWorld;
                float d = length(offset);
                toLight = offset / max(d, 1e-4);
                float r = clamp(d / max(uLightColor[i].w, 1e-4), 0.0, 1.0);
                strength = (1.0 - r * r) * (1.0 - r * r);
                if (uLightPosition[i].w == 2.0) {
                    float c = dot(-toLight, uLightDirection[i].xyz);
                    float edge = uLightDirection[i].w;
                    strength *= smoothstep(edge, mix(edge, 1.0, 0.2), c);
                }
            }
            light += uLightColor[i].rgb * strength * max(dot(n, toLight), 0.0);
        }
        color *= light;
    }
    fragColor = vec4(ApplyFog(color, vWorld), base.a);
}
)";

// Camera-facing sprites, particles, trails and debug lines, already in world space.
inline constexpr const char* kWorldVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
void main() {
    vWorld = aPosition;
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kWorldFragment = HG_FOG_GLSL R"(
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec4 c = texture(uTexture, vUv) * vColor;
    fragColor = vec4(ApplyFog(c.rgb, vWorld), c.a);
}
)";

#undef HG_FOG_GLSL

// The screen layer, in frame pixels from the top-left corner. Text reads a distance
// field: inside the outline above uEdge.
inline constexpr const char* kScreenVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

inline constexpr const char* kScreenFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uText;
uniform float uEdge;
out vec4 fragColor;
void main() {
    if (uText == 1) {
        float d = texture(uTexture, vUv).r;
        float w = max(fwidth(d) * 0.7, 1e-3);
        fragColor = vec4(vColor.rgb, vColor.a * smoothstep(uEdge - w, uEdge + w, d));
    } else {
        fragColor = texture(uTexture, vUv) * vColor;
    }
}
)";

}  // namespace hg::gl::shaders
