// A camera's picture from its draw list: the sun's shadow map (for pictures on the
// screen), the sky, opaque meshes sorted by mesh, picture and material, then
// see-through meshes from the farthest, then the world layer.
#include "platform/render/gl/GlApi.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/internal/GlRenderBackendImpl.h"

namespace hg {

namespace {

// Also the length of the shader's light arrays as SetLights uploads them. Eight slots make a bit
// set of at most 255, which a float holds exactly.
constexpr int kMaxLights = 8;
// Draw keys: the mesh from bit 40 up, the coarse shape at bit 39, the GL texture's
// name in bits 1 to 38, lit at bit 0.
constexpr uint64_t kCoarseKey = 1ull << 39;
// Applied after the key is shifted right by one. Mesh 3 with texture 5, lit and not coarse, has 3
// in the bits from 40 up and 11 below: 11 >> 1 gives texture 5, and bit 0 says lit.
constexpr uint64_t kTextureKeyMask = (1ull << 38) - 1;
constexpr float kCoarseBelow = 6;  // pixels of radius
// Further directional lights are skipped, which keeps at least six of the eight slots open to
// point and spot lights.
constexpr int kMaxDirectionalLights = 2;

// glm indexes by column first, so this transposes into rows. The dropped fourth row is 0 0 0 1 for
// an object matrix; the position lands in elements 3, 7 and 11. The record's lights are left as
// they were.
void Store(gl::Instance& out, const Mat4& model, Vec4 color) {
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) out.model[row * 4 + column] = model[column][row];
    }
    std::memcpy(out.color, glm::value_ptr(color), sizeof out.color);
}

// The first three columns are the object's axes in the world, and their lengths are its scales: a
// scale of (1, 3, 2) gives 3, so the sphere is sized by the longest stretch.
float LargestScale(const Mat4& m) {
    return std::max({Math::Length(Vec3(m[0])), Math::Length(Vec3(m[1])), Math::Length(Vec3(m[2]))});
}

}  // namespace

// Writes to the program in use, so the caller must have made the one owning these uniforms
// current. Mode 0 is no fog, 1 linear, 2 exponential, and 3 stands for the remaining mode.
void GlRenderBackend::Impl::SetFog(int modeUniform, int colorUniform, int paramsUniform, const RenderSettingsState& s) {
    int mode = 0;
    if (s.fog) mode = s.fogMode == FogMode::Linear ? 1 : s.fogMode == FogMode::Exponential ? 2 : 3;
    glUniform1i(modeUniform, mode);
    glUniform3f(colorUniform, s.fogColor.r, s.fogColor.g, s.fogColor.b);
    glUniform3f(paramsUniform, s.fogDensity, s.fogStartDistance, s.fogEndDistance);
}

// Picks the camera's lights, uploads them to the mesh program, which must be in use, and refills
// lightReach, which AddMeshes reads afterwards. Returns the sun, or null when no directional light
// is on.
const Light* GlRenderBackend::Impl::SetLights(Vec3 eye) {
    struct Chosen {
        const Light* light;
        float distance;
        size_t order;
    };
    // Room for 32 candidates before sorting; once it is full, the rest of the list is passed over.
    std::array<Chosen, 32> found{};
    size_t count = 0;
    int directional = 0;
    if (const RenderSystem* system = RenderSystem::Current()) {
        for (const Ref<Light>& ref : system->Lights()) {
            const Light* light = ref.Get();
            // Written as a negated comparison so that a NaN intensity is rejected along with zero
            // and negative ones.
            if (!light || !light->IsLive() || !(light->intensity > 0) || count == found.size()) continue;
            if (light->kind == LightKind::Directional) {
                if (directional == kMaxDirectionalLights) continue;
                ++directional;
                // The lowest float sorts ahead of the other lights' distances, so directional
                // lights survive the cut to eight.
                found[count] = {light, std::numeric_limits<float>::lowest(), count};
                ++count;
            } else {
                // Ranks by the distance to the edge of the light's reach, negative when the camera
                // is inside it. A light 30 away with range 25 scores 5 and beats one 10 away with
                // range 2, which scores 8.
                found[count] = {light, Math::Distance(light->GetTransform().Position(), eye) - light->range, count};
                ++count;
            }
        }
    }
    // Directional lights first, in the order they became live: the first is the sun.
    std::sort(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(count), [](const Chosen& a, const Chosen& b) {
        // std::sort may reorder equals, so ties fall back to list order; otherwise the sun could
        // change from frame to frame.
        return a.distance != b.distance ? a.distance < b.distance : a.order < b.order;
    });
    count = std::min<size_t>(count, kMaxLights);
    // Slots past count stay zero, and all eight are uploaded, so nothing remains from the previous
    // camera's lights.
    std::array<Vec4, kMaxLights> position{}, direction{}, color{};
    lightReach.clear();
    for (size_t i = 0; i < count; ++i) {
        const Light& l = *found[i].light;
        const Transform& t = l.GetTransform();
        // The fourth components carry extra data: the kind beside the position, the cosine of half
        // the cone angle beside the direction (60 degrees gives cos 30, about 0.866), and the
        // range beside the colour.
        const float kind = l.kind == LightKind::Directional ? 0.0f : l.kind == LightKind::Point ? 1.0f : 2.0f;
        position[i] = Vec4(t.Position(), kind);
        direction[i] = Vec4(t.Forward(), std::cos(std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f * Math::kDegToRad));
        color[i] = Vec4(l.color.r * l.intensity, l.color.g * l.intensity, l.color.b * l.intensity, std::max(l.range, 0.0f));
        // The slot is the light's index in the uniform arrays, so the bit set by LightsReaching
        // points at the same light in the shader.
        if (l.kind != LightKind::Directional) lightReach.push_back({static_cast<int>(i), t.Position(), color[i].w});
    }
    glUniform1i(mesh.directionalCount, directional);
    glUniform4fv(mesh.lightPosition, kMaxLights, glm::value_ptr(position[0]));
    glUniform4fv(mesh.lightDirection, kMaxLights, glm::value_ptr(direction[0]));
    glUniform4fv(mesh.lightColor, kMaxLights, glm::value_ptr(color[0]));
    return directional > 0 ? found[0].light : nullptr;
}

// A light adds nothing at its range and beyond, so one that cannot come within its
// range of the bounding sphere is left out.
float GlRenderBackend::Impl::LightsReaching(Vec3 center, float radius) const {
    // Lights in slots 2 and 5 give 4 + 32 = 36.
    int bits = 0;
    for (const LightReach& light : lightReach) {
        if (Math::Distance(light.position, center) < light.range + radius) bits |= 1 << light.slot;
    }
    return static_cast<float>(bits);
}

// Turns a draw list's texture into a GL name. A picture's first use loads it here, while the lists
// are being built.
unsigned GlRenderBackend::Impl::TextureOf(DrawTexture texture) {
    switch (texture.kind) {
        case DrawTexture::Kind::Plain: return textures.White();
        case DrawTexture::Kind::Picture: return textures.Get(*texture.picture);
        case DrawTexture::Kind::ParticleDot: return particleTexture.id;
        case DrawTexture::Kind::Pattern: {
            // Index 0 and indexes past the table draw plain white.
            const auto index = static_cast<size_t>(texture.pattern);
            return index > 0 && index < patternTextures.size() ? patternTextures[index].id : textures.White();
        }
    }
    return textures.White();
}

// Sorts the list's meshes into opaque, seeThrough and casters, each entry pointing at a record in
// instances. A mesh can be in a camera list and in casters at once, sharing one record. SetLights
// must have run for this camera.
void GlRenderBackend::Impl::AddMeshes(const DrawList& list, const gl::PassView& pass) {
    for (const MeshDrawItem& item : list.Meshes()) {
        // Primitives and models share one numbering, with primitives below kPrimitiveCount; a
        // negative index means there is no model to draw.
        const int index = item.model ? ModelIndex(*item.model) : static_cast<int>(item.primitive);
        if (index < 0) continue;
        const auto meshIndex = static_cast<uint32_t>(index);
        const gl::GpuMesh* m = MeshAt(meshIndex);
        const Vec4 color = ToVec4(item.color);
        if (!m || !(color.w > 0)) continue;
        const Vec3 center(item.world[3]);
        const float radius = m->radius * LargestScale(item.world);
        // The size test below multiplies by distance where a division might be expected, so a mesh
        // right at the eye, distance 0, passes. At 935 pixels per unit, radius 0.05 at distance
        // 100 gives about 47 against 50 and is dropped.
        const float distance = Math::Distance(center, pass.eye);
        // What would cover less than half a pixel (or a shadow texel) is not drawn.
        const bool seen = radius * pass.pixelsAtUnitDistance >= 0.5f * distance && pass.frustum.Sees(center, radius);
        // Tested apart from seen, because a mesh outside the picture can still throw a shadow into
        // it. See-through meshes cast none.
        const bool casts = pass.sunFrustum && !(color.w < 1) && radius >= 0.5f * pass.shadowTexel &&
                           pass.sunFrustum->Sees(center, radius);
        if (!seen && !casts) continue;
        const auto instance = static_cast<uint32_t>(instances.size());
        instances.emplace_back();
        Store(instances.back(), item.world, color);
        // Unlit meshes and those that merely cast keep the default of no lights.
        if (item.lit && seen) instances.back().lights = LightsReaching(center, radius);
        const uint64_t meshKey = static_cast<uint64_t>(meshIndex) << 40;
        // Depth needs no material, so the key is the mesh alone and all casters of one mesh fall
        // into a single run.
        if (casts) casters.push_back({meshKey, 0, instance});
        if (!seen) continue;
        // Round primitives a few pixels across draw as their coarse shapes.
        const bool coarse = meshIndex < gl::kPrimitiveCount && radius * pass.pixelsAtUnitDistance < kCoarseBelow * distance;
        // The mesh sits in the highest bits, so sorting by key groups by mesh first, then shape,
        // texture and lighting, and equal keys can share one instanced draw.
        const uint64_t key = meshKey | (coarse ? kCoarseKey : 0) | (static_cast<uint64_t>(TextureOf(item.texture)) << 1) |
                             (item.lit ? 1u : 0u);
        (color.w < 1 ? seeThrough : opaque).push_back({key, distance, instance});
    }
}

// Runs of one GL texture and mode become one batch.
void GlRenderBackend::Impl::AddWorldBatches(const DrawList& list) {
    for (const WorldRun& run : list.WorldRuns()) {
        const unsigned texture = TextureOf(run.texture);
        // Runs merge only with the batch just before and only when their vertices adjoin, so the
        // drawing order stays as given. Runs at 0 with 6 vertices and at 6 with 12 become one
        // batch at 0 with 18.
        if (!worldBatches.empty() && worldBatches.back().texture == texture && worldBatches.back().lines == run.lines &&
            worldBatches.back().first + worldBatches.back().count == run.first) {
            worldBatches.back().count += run.count;
        } else {
            worldBatches.push_back({texture, run.lines, run.first, run.count});
        }
    }
}

// Sorts the three lists, then copies their records into one buffer: opaque, see-through, casters.
// DrawMeshes finds records by position, so the lists must not change between this and the draws.
void GlRenderBackend::Impl::UploadInstances() {
    const auto byKey = [](const gl::MeshDraw& a, const gl::MeshDraw& b) { return a.key < b.key; };
    // Nearest first within a batch: what a nearer mesh hides is not shaded.
    std::sort(opaque.begin(), opaque.end(), [](const gl::MeshDraw& a, const gl::MeshDraw& b) {
        return a.key != b.key ? a.key < b.key : a.distance < b.distance;
    });
    // Blending needs the farthest first, so the key is ignored here and meshes batch only where
    // neighbours happen to match.
    std::sort(seeThrough.begin(), seeThrough.end(),
              [](const gl::MeshDraw& a, const gl::MeshDraw& b) { return a.distance > b.distance; });
    std::sort(casters.begin(), casters.end(), byKey);
    sortedInstances.clear();
    for (const auto* draws : {&opaque, &seeThrough, &casters}) {
        // A mesh that is both seen and casting is copied twice, once into each list's stretch of
        // the buffer.
        for (const gl::MeshDraw& d : *draws) sortedInstances.push_back(instances[d.instance]);
    }
    Upload(instanceBuffer, GL_ARRAY_BUFFER, sortedInstances.data(), sortedInstances.size() * sizeof(gl::Instance),
           instanceCapacity);
}

// Draws each stretch of equal keys with one instanced call: keys 7, 7, 9 make two calls. `first`
// is where this list starts in the instance buffer, and the caller has the program in use. Without
// setMaterial no texture or material uniform is touched.
void GlRenderBackend::Impl::DrawMeshes(const std::vector<gl::MeshDraw>& draws, size_t first, bool setMaterial) {
    size_t run = 0;
    while (run < draws.size()) {
        size_t end = run + 1;
        while (end < draws.size() && draws[end].key == draws[run].key) ++end;
        const uint64_t key = draws[run].key;
        const auto meshIndex = static_cast<uint32_t>(key >> 40);
        // The shadow pass takes the coarse shape for all primitives; models have none and draw in
        // full.
        const bool coarse = !setMaterial || (key & kCoarseKey) != 0;
        const gl::GpuMesh* m = coarse && meshIndex < gl::kPrimitiveCount ? &coarsePrimitives[meshIndex] : MeshAt(meshIndex);
        if (setMaterial) {
            const auto texture = static_cast<GLuint>((key >> 1) & kTextureKeyMask);
            // The key keeps only the GL name, so a pattern is recognised by looking that name up.
            // Entry 0 is skipped, as in TextureOf.
            const bool pattern = std::any_of(patternTextures.begin() + 1, patternTextures.end(),
                                             [texture](const gl::Texture& t) { return t.id == texture; });
            glBindTexture(GL_TEXTURE_2D, texture);
            glUniform1i(mesh.lit, static_cast<int>(key & 1));
            glUniform1f(mesh.worldUv, pattern ? 0.25f : 0.0f);
            glUniform1i(mesh.textured, texture == textures.White() ? 0 : 1);
        }
        glBindVertexArray(m->vao);
        // Must follow the VAO binding, since the pointers are written into whichever VAO is bound.
        gl::BindInstances(instanceBuffer, first + run);
        glDrawElementsInstanced(GL_TRIANGLES, m->indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(end - run));
        run = end;
    }
    glBindVertexArray(0);
}

// Makes the depth texture and framebuffer, or reuses them while the size is unchanged. Returns
// whether there is a map to draw into.
bool GlRenderBackend::Impl::PrepareShadowMap(int size) {
    if (size == shadowSize) return shadowFramebuffer != 0;
    if (shadowFramebuffer) glDeleteFramebuffers(1, &shadowFramebuffer);
    if (shadowTexture) glDeleteTextures(1, &shadowTexture);
    shadowFramebuffer = shadowTexture = 0;
    // Set before the outcome is known, so a size that failed is not tried again each frame; a
    // different size is.
    shadowSize = size;
    glGenTextures(1, &shadowTexture);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling returns the result of a depth comparison instead of the stored depth: lit where the
    // reference is at or nearer than what the map holds.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
    // There is no colour attachment, and desktop GL 3.3 calls a framebuffer incomplete if its draw
    // or read buffer names a missing one.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::WarningOnce("shadow map", "the GPU cannot draw a shadow map of " + std::to_string(size) +
                                           " texels a side; the sun casts no shadows");
        glDeleteFramebuffers(1, &shadowFramebuffer);
        glDeleteTextures(1, &shadowTexture);
        shadowFramebuffer = shadowTexture = 0;
    }
    return shadowFramebuffer != 0;
}

// Needs UploadInstances to have run. It leaves its framebuffer, viewport, program and culling
// state behind, which DrawScene then replaces.
void GlRenderBackend::Impl::DrawShadowMap(const gl::ShadowView& view) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
    glViewport(0, 0, shadowSize, shadowSize);
    // The clear below obeys both the scissor and the depth mask, so each is set first.
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Both faces cast, so open meshes (planes) do too; the offset keeps lit faces off their own shadow.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes stored depths away from the sun, more on faces steep to the light.
    glPolygonOffset(2.0f, 4.0f);
    depthProgram.Use();
    glUniformMatrix4fv(depth.lightViewProjection, 1, GL_FALSE, glm::value_ptr(view.lightViewProjection));
    // Casters come last in the buffer: after 100 opaque and 20 see-through records they start at
    // 120.
    DrawMeshes(casters, opaque.size() + seeThrough.size(), false);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Fills the background before any mesh, without touching depth, so meshes at any distance draw
// over it. The horizon takes the camera's clear colour. The depth test stays off on return, and
// DrawScene turns it back on.
void GlRenderBackend::Impl::DrawSky(const Camera& camera, const Mat4& viewProjection, Vec3 eye) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    skyProgram.Use();
    const Mat4 inverse = glm::inverse(viewProjection);
    glUniformMatrix4fv(sky.inverseViewProjection, 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3f(sky.eye, eye.x, eye.y, eye.z);
    glUniform3f(sky.horizon, camera.clearColor.r, camera.clearColor.g, camera.clearColor.b);
    glUniform3f(sky.overhead, camera.skyColor.r, camera.skyColor.g, camera.skyColor.b);
    glBindVertexArray(skyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

void GlRenderBackend::Impl::DrawWorldLayer(const std::vector<WorldVertex>& vertices) {
    if (vertices.empty()) return;
    // All vertices go up in one piece, because each batch's `first` counts from the start of the
    // whole array.
    Upload(worldBuffer, GL_ARRAY_BUFFER, vertices.data(), vertices.size() * sizeof(WorldVertex), worldCapacity);
    glBindVertexArray(worldVao);
    for (const gl::WorldBatch& b : worldBatches) {
        glBindTexture(GL_TEXTURE_2D, b.texture);
        // Lines show through everything.
        if (b.lines) glDisable(GL_DEPTH_TEST);
        glDrawArrays(b.lines ? GL_LINES : GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
        if (b.lines) glEnable(GL_DEPTH_TEST);
    }
    glBindVertexArray(0);
}

namespace {

// The shadow map covers a box this many scene units across, centred this far ahead of
// the camera, and reaches this far toward the sun for what casts into it.
constexpr float kShadowWidth = 60;
// With the sun overhead and the camera facing along a map axis, the box runs from 8 units behind
// the camera to 52 ahead: 30 either side of 22.
constexpr float kShadowAhead = 22;
// Centred like the width: 80 units each way along the sun's direction.
constexpr float kShadowDepth = 160;

// Builds an orthographic view by hand from three axes. Depth grows along the light's travel, so
// what is nearer the sun has the smaller depth, as the GL_LEQUAL tests expect.
gl::ShadowView ShadowViewFor(const Light& sun, Vec3 eye, Vec3 forward, int size) {
    const Vec3 toward = Math::Normalized(sun.GetTransform().Forward());
    // For a nearly vertical sun the cross product with world up shrinks towards zero, so a fixed
    // axis replaces it.
    const Vec3 side = std::abs(toward.y) > 0.99f ? Vec3(1, 0, 0) : Math::Normalized(glm::cross(Vec3(0, 1, 0), toward));
    const Vec3 up = glm::cross(toward, side);
    Vec3 flatForward(forward.x, 0, forward.z);
    // Only the heading counts, so looking up or down does not shift the box. Looking straight down
    // leaves no heading, and +Z stands in.
    flatForward = Math::Length(flatForward) > 1e-3f ? Math::Normalized(flatForward) : Vec3(0, 0, 1);
    const Vec3 center = eye + flatForward * kShadowAhead;
    // Whole texels: the map's grid stays put on the ground as the camera moves, so
    // shadow edges do not crawl.
    const float texel = kShadowWidth / static_cast<float>(size);
    // With size 1024 a texel is about 0.0586 units, so 10 snaps down to 170 texels, about 9.961.
    // Depth needs no snapping, as it does not move the grid.
    const float x = std::floor(glm::dot(center, side) / texel) * texel;
    const float y = std::floor(glm::dot(center, up) / texel) * texel;
    const float z = glm::dot(center, toward);
    const float half = kShadowWidth / 2, reach = kShadowDepth / 2;
    Mat4 m(1);
    for (int c = 0; c < 3; ++c) {
        // Each axis fills a row of the matrix divided by half the box's extent, so a point 30
        // units from the centre along `side` lands at 1, the map's edge.
        m[c][0] = side[c] / half;
        m[c][1] = up[c] / half;
        m[c][2] = toward[c] / reach;
    }
    m[3] = Vec4(-x / half, -y / half, -z / reach, 1);
    gl::ShadowView view;
    view.lightViewProjection = m;
    // Maps -1..1 to 0..1 on all three axes, giving texture coordinates and a depth to compare with
    // the map.
    view.lookup = glm::translate(Mat4(1), Vec3(0.5f)) * glm::scale(Mat4(1), Vec3(0.5f)) * m;
    return view;
}

}  // namespace

// Draws one camera into its rectangle of `target`. Lights are chosen first, then the lists are
// built and uploaded, then the shadow map is drawn, and only then is the target bound.
void GlRenderBackend::Impl::DrawScene(const Camera& camera, const RenderSettingsState& settings, const DrawList& list,
                                      const gl::Target& target, float scale, bool clearColor) {
    const ScreenRect r = camera.PixelRect();
    const float s = scale;
    const int x = static_cast<int>(std::lround(r.x * s)), w = static_cast<int>(std::lround(r.width * s));
    const int h = static_cast<int>(std::lround(r.height * s));
    // The rectangle counts from the top and GL from the bottom: in a target 720 high, a top of 100
    // and height of 200 give y = 420.
    const int y = target.height - static_cast<int>(std::lround(r.y * s)) - h;
    if (w <= 0 || h <= 0) return;

    // The scene is left-handed; GL's eye space looks down -Z, so the view mirrors Z
    // (which also turns the triangles' winding: front faces wind clockwise).
    const float nearPlane = camera.nearClipPlane > 1e-4f ? camera.nearClipPlane : 1e-4f;
    // A near plane of zero or a far plane not beyond it would break the projection's divisions, so
    // both are forced into order.
    const float farPlane = camera.farClipPlane > nearPlane ? camera.farClipPlane : nearPlane + 1;
    const Mat4 view = glm::scale(Mat4(1), Vec3(1, 1, -1)) * camera.WorldToCameraMatrix();
    const Mat4 projection = glm::perspective(std::clamp(camera.fieldOfView, 1.0f, 179.0f) * Math::kDegToRad,
                                             camera.Aspect(), nearPlane, farPlane);
    const Mat4 viewProjection = projection * view;
    const gl::Frustum frustum(viewProjection);
    const Transform& eyeTransform = camera.GetTransform();
    const Vec3 eye = eyeTransform.Position();

    // SetLights writes uniforms to the program in use. They stay with this program while the
    // shadow and sky programs run, so they are not sent again below.
    meshProgram.Use();
    const Light* sun = SetLights(eye);
    // Shadows fall in the pictures on the screen; a render texture's camera (a map, a
    // mirror) draws without them.
    const RenderSystem* system = RenderSystem::Current();
    const int shadowMapSize = system ? system->shadowMapSize : 0;
    // PrepareShadowMap comes last so that no map is made unless this camera will use one.
    const bool shadows = sun && shadowMapSize > 0 && camera.targetTexture.Id().Empty() && PrepareShadowMap(shadowMapSize);
    gl::ShadowView shadowView;
    if (shadows) shadowView = ShadowViewFor(*sun, eye, eyeTransform.Forward(), shadowSize);
    const gl::Frustum sunFrustum(shadowView.lightViewProjection);

    instances.clear();
    opaque.clear();
    seeThrough.clear();
    casters.clear();
    worldBatches.clear();
    // How many pixels one unit covers at distance 1: 1080 rows and a 60 degree view give 540 / tan
    // 30, about 935.
    const float pixelsAtUnitDistance =
        static_cast<float>(h) / 2 / std::tan(std::clamp(camera.fieldOfView, 1.0f, 179.0f) * Math::kDegToRad / 2);
    // A null sun frustum turns casting off, and the texel size is then not read.
    AddMeshes(list, {eye, frustum, pixelsAtUnitDistance, shadows ? &sunFrustum : nullptr, kShadowWidth / static_cast<float>(shadowSize)});
    AddWorldBatches(list);
    UploadInstances();
    if (shadows) DrawShadowMap(shadowView);

    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(x, y, w, h);
    // The viewport does not limit glClear, but the scissor does, so this keeps the clear within
    // the camera's rectangle.
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(camera.clearColor.r, camera.clearColor.g, camera.clearColor.b, camera.clearColor.a);
    // A later camera on the same target keeps the colours beneath it, yet clears depth so that
    // earlier cameras' meshes do not hide its own.
    glClear(clearColor ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_DEPTH_BUFFER_BIT);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    if (clearColor && camera.skyColor.a > 0) DrawSky(camera, viewProjection, eye);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);

    meshProgram.Use();
    glUniformMatrix4fv(mesh.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3f(mesh.cameraPosition, eye.x, eye.y, eye.z);
    glUniform1i(mesh.texture, 0);
    glUniform1i(mesh.shadowMap, 1);
    glUniform1i(mesh.shadows, shadows ? 1 : 0);
    glUniformMatrix4fv(mesh.shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowView.lookup));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadows ? shadowTexture : 0);
    // Back to unit 0, where DrawMeshes and DrawWorldLayer bind their pictures; the shadow map
    // stays on unit 1.
    glActiveTexture(GL_TEXTURE0);
    glUniform3f(mesh.ambient, settings.ambientLight.r, settings.ambientLight.g, settings.ambientLight.b);
    SetFog(mesh.fogMode, mesh.fogColor, mesh.fogParams, settings);
    DrawMeshes(opaque, 0, true);

    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque picture stays opaque: 0.5 drawn over 1 gives 0.5
    // + 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // See-through meshes are still tested against opaque depth but write none, so they do not cut
    // holes in each other or in the world layer.
    glDepthMask(GL_FALSE);
    DrawMeshes(seeThrough, opaque.size(), true);

    // World layer triangles show from both sides, whatever their winding.
    glDisable(GL_CULL_FACE);
    worldProgram.Use();
    glUniformMatrix4fv(world.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3f(world.cameraPosition, eye.x, eye.y, eye.z);
    glUniform1i(world.texture, 0);
    SetFog(world.fogMode, world.fogColor, world.fogParams, settings);
    DrawWorldLayer(list.WorldVertices());

    // glClear obeys the depth mask and scissor, so leaving either set would hamper a later pass's
    // clear.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace hg
