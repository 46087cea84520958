#pragma once
// The GL backend's shader sources, GLSL ES 3.00 without its version line (see
// gl::Program::Build, which puts the right one in front).
namespace hg::gl::shaders {

// Lit or unlit meshes, one instance per drawn object: per-vertex position, normal,
// picture coordinate and colour; per-instance object-to-world rows, colour and the
// bits of the point and spot lights that may reach the object. The
// normals turn by the matrix's cofactors (its inverse transpose times its
// determinant), which need no inverse. Lights and fog in world space.
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aVertexColor;
layout(location = 4) in vec4 aRow0;
layout(location = 5) in vec4 aRow1;
layout(location = 6) in vec4 aRow2;
layout(location = 7) in vec4 aColor;
layout(location = 8) in float aLights;
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;  // world to the shadow map's texture coordinates and depth
uniform float uWorldUv;      // above 0: pictures tile over the world's ground plane, this many a unit
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vShadow;
flat out int vLights;
void main() {
    vec4 p = vec4(aPosition, 1.0);
    vec4 world = vec4(dot(aRow0, p), dot(aRow1, p), dot(aRow2, p), 1.0);
    vWorld = world.xyz;
    vLights = int(aLights);
    mat3 m = transpose(mat3(aRow0.xyz, aRow1.xyz, aRow2.xyz));
    mat3 cofactors = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    vNormal = cofactors * aNormal * sign(dot(m[0], cross(m[1], m[2])));
    vUv = uWorldUv > 0.0 ? world.xz * uWorldUv : aUv;
    vColor = aColor * aVertexColor;
    vShadow = (uShadowMatrix * world).xyz;
    gl_Position = uViewProjection * world;
}
)";

// The sun's shadow map: depth only, from the same per-instance matrices.
inline constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 aRow0;
layout(location = 5) in vec4 aRow1;
layout(location = 6) in vec4 aRow2;
uniform mat4 uLightViewProjection;
void main() {
    vec4 p = vec4(aPosition, 1.0);
    gl_Position = uLightViewProjection * vec4(dot(aRow0, p), dot(aRow1, p), dot(aRow2, p), 1.0);
}
)";

inline constexpr const char* kDepthFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// The sky behind everything: from the horizon's colour up to the colour overhead,
// by the height of the direction each pixel looks along.
inline constexpr const char* kSkyVertex = R"(
uniform mat4 uInverseViewProjection;
uniform vec3 uEye;
out vec3 vDirection;
void main() {
    vec2 corner = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vec4 far = uInverseViewProjection * vec4(corner, 1.0, 1.0);
    vDirection = far.xyz / far.w - uEye;
    gl_Position = vec4(corner, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(
in vec3 vDirection;
uniform vec3 uHorizon;
uniform vec3 uOverhead;
out vec4 fragColor;
void main() {
    float up = clamp(normalize(vDirection).y, 0.0, 1.0);
    fragColor = vec4(mix(uHorizon, uOverhead, sqrt(up)), 1.0);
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
in vec3 vShadow;
flat in int vLights;  // bit i: light i may reach this mesh
uniform sampler2D uTexture;
uniform int uTextured;  // 0: plain colour, the picture is not read
uniform highp sampler2DShadow uShadowMap;
uniform int uLit;
uniform int uShadows;  // 1: the first light is the sun and the shadow map holds its shadows
uniform vec3 uAmbient;
const int kMaxLights = 8;
uniform int uDirectionalCount;             // the directional lights come first
uniform vec4 uLightPosition[kMaxLights];   // xyz; w: 0 directional, 1 point, 2 spot
uniform vec4 uLightDirection[kMaxLights];  // the way it shines; w: cosine of the cone's half angle
uniform vec4 uLightColor[kMaxLights];      // colour times intensity; w: range
out vec4 fragColor;
float Sunlit() {
    if (uShadows == 0 || any(lessThan(vShadow, vec3(0.0))) || any(greaterThan(vShadow, vec3(1.0)))) return 1.0;
    return texture(uShadowMap, vShadow);
}
void main() {
    vec4 base = uTextured == 1 ? texture(uTexture, vUv) * vColor : vColor;
    vec3 color = base.rgb;
    if (uLit == 1) {
        vec3 n = normalize(vNormal);
        vec3 light = uAmbient;
        for (int i = 0; i < kMaxLights; ++i) {
            if (i >= uDirectionalCount) break;
            float facing = max(dot(n, -uLightDirection[i].xyz), 0.0);
            if (i == 0 && facing > 0.0) facing *= Sunlit();
            light += uLightColor[i].rgb * facing;
        }
        // Only the lights in reach: far from the lamps a fragment visits none.
        for (int rest = vLights; rest != 0; rest &= rest - 1) {
            int i = int(log2(float(rest & -rest)) + 0.5);
            vec3 offset = uLightPosition[i].xyz - vWorld;
            float d = length(offset);
            if (d >= uLightColor[i].w) continue;
            vec3 toLight = offset / max(d, 1e-4);
            float r = d / max(uLightColor[i].w, 1e-4);
            float strength = (1.0 - r * r) * (1.0 - r * r);
            if (uLightPosition[i].w == 2.0) {
                float c = dot(-toLight, uLightDirection[i].xyz);
                float edge = uLightDirection[i].w;
                strength *= smoothstep(edge, mix(edge, 1.0, 0.2), c);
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
