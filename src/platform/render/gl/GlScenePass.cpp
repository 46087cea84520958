// A camera's picture from its draw list: opaque meshes sorted by mesh, picture and
// material, then see-through meshes from the farthest, then the world layer.
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Transform.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/internal/GlRenderBackendImpl.h"

namespace hg {

namespace {

constexpr int kMaxLights = 8;
constexpr int kMaxDirectionalLights = 2;

void Store(gl::Instance& out, const Mat4& model, Vec4 color) {
    std::memcpy(out.model, glm::value_ptr(model), sizeof out.model);
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
    std::memcpy(out.normalMatrix, glm::value_ptr(normal), sizeof out.normalMatrix);
    std::memcpy(out.color, glm::value_ptr(color), sizeof out.color);
}

float LargestScale(const Mat4& m) {
    return std::max({Math::Length(Vec3(m[0])), Math::Length(Vec3(m[1])), Math::Length(Vec3(m[2]))});
}

}  // namespace

void GlRenderBackend::Impl::SetFog(int modeUniform, int colorUniform, int paramsUniform, const RenderSettingsState& s) {
    int mode = 0;
    if (s.fog) mode = s.fogMode == FogMode::Linear ? 1 : s.fogMode == FogMode::Exponential ? 2 : 3;
    glUniform1i(modeUniform, mode);
    glUniform3f(colorUniform, s.fogColor.r, s.fogColor.g, s.fogColor.b);
    glUniform3f(paramsUniform, s.fogDensity, s.fogStartDistance, s.fogEndDistance);
}

void GlRenderBackend::Impl::SetLights(Vec3 eye) {
    struct Chosen {
        const Light* light;
        float distance;
    };
    std::array<Chosen, 32> found{};
    size_t count = 0;
    int directional = 0;
    if (const RenderSystem* system = RenderSystem::Current()) {
        for (const Ref<Light>& ref : system->Lights()) {
            const Light* light = ref.Get();
            if (!light || !light->IsLive() || !(light->intensity > 0) || count == found.size()) continue;
            if (light->kind == LightKind::Directional) {
                if (directional == kMaxDirectionalLights) continue;
                ++directional;
                found[count++] = {light, -1};
            } else {
                found[count++] = {light, Math::Distance(light->GetTransform().Position(), eye) - light->range};
            }
        }
    }
    std::sort(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(count),
              [](const Chosen& a, const Chosen& b) { return a.distance < b.distance; });
    count = std::min<size_t>(count, kMaxLights);
    std::array<Vec4, kMaxLights> position{}, direction{}, color{};
    for (size_t i = 0; i < count; ++i) {
        const Light& l = *found[i].light;
        const Transform& t = l.GetTransform();
        const float kind = l.kind == LightKind::Directional ? 0.0f : l.kind == LightKind::Point ? 1.0f : 2.0f;
        position[i] = Vec4(t.Position(), kind);
        direction[i] = Vec4(t.Forward(), std::cos(std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f * Math::kDegToRad));
        color[i] = Vec4(l.color.r * l.intensity, l.color.g * l.intensity, l.color.b * l.intensity, std::max(l.range, 0.0f));
    }
    glUniform1i(mesh.lightCount, static_cast<int>(count));
    glUniform4fv(mesh.lightPosition, kMaxLights, glm::value_ptr(position[0]));
    glUniform4fv(mesh.lightDirection, kMaxLights, glm::value_ptr(direction[0]));
    glUniform4fv(mesh.lightColor, kMaxLights, glm::value_ptr(color[0]));
}

unsigned GlRenderBackend::Impl::TextureOf(DrawTexture texture) {
    switch (texture.kind) {
        case DrawTexture::Kind::Plain: return textures.White();
        case DrawTexture::Kind::Picture: return textures.Get(*texture.picture);
        case DrawTexture::Kind::ParticleDot: return particleTexture.id;
    }
    return textures.White();
}

void GlRenderBackend::Impl::AddMeshes(const DrawList& list, Vec3 eye, const gl::Frustum& frustum) {
    for (const MeshDrawItem& item : list.Meshes()) {
        const int index = item.model ? ModelIndex(*item.model) : static_cast<int>(item.primitive);
        if (index < 0) continue;
        const auto meshIndex = static_cast<uint32_t>(index);
        const gl::GpuMesh* m = MeshAt(meshIndex);
        const Vec4 color = ToVec4(item.color);
        if (!m || !(color.w > 0)) continue;
        const Vec3 center(item.world[3]);
        if (!frustum.Sees(center, m->radius * LargestScale(item.world))) continue;
        const auto instance = static_cast<uint32_t>(instances.size());
        instances.emplace_back();
        Store(instances.back(), item.world, color);
        const uint64_t key = (static_cast<uint64_t>(meshIndex) << 40) |
                             (static_cast<uint64_t>(TextureOf(item.texture)) << 1) | (item.lit ? 1u : 0u);
        (color.w < 1 ? seeThrough : opaque).push_back({key, Math::Distance(center, eye), instance});
    }
}

// Runs of one GL texture and mode become one batch.
void GlRenderBackend::Impl::AddWorldBatches(const DrawList& list) {
    for (const WorldRun& run : list.WorldRuns()) {
        const unsigned texture = TextureOf(run.texture);
        if (!worldBatches.empty() && worldBatches.back().texture == texture && worldBatches.back().lines == run.lines &&
            worldBatches.back().first + worldBatches.back().count == run.first) {
            worldBatches.back().count += run.count;
        } else {
            worldBatches.push_back({texture, run.lines, run.first, run.count});
        }
    }
}

void GlRenderBackend::Impl::DrawMeshes(std::vector<gl::MeshDraw>& draws, bool seeThroughPass) {
    if (draws.empty()) return;
    if (seeThroughPass) {
        std::sort(draws.begin(), draws.end(), [](const gl::MeshDraw& a, const gl::MeshDraw& b) { return a.distance > b.distance; });
    } else {
        std::sort(draws.begin(), draws.end(), [](const gl::MeshDraw& a, const gl::MeshDraw& b) { return a.key < b.key; });
    }
    sortedInstances.clear();
    for (const gl::MeshDraw& d : draws) sortedInstances.push_back(instances[d.instance]);
    Upload(instanceBuffer, GL_ARRAY_BUFFER, sortedInstances.data(), sortedInstances.size() * sizeof(gl::Instance),
           instanceCapacity);
    size_t run = 0;
    while (run < draws.size()) {
        size_t end = run + 1;
        while (end < draws.size() && draws[end].key == draws[run].key) ++end;
        const uint64_t key = draws[run].key;
        const gl::GpuMesh* m = MeshAt(static_cast<uint32_t>(key >> 40));
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>((key >> 1) & 0xFFFFFFFFFFull));
        glUniform1i(mesh.lit, static_cast<int>(key & 1));
        glBindVertexArray(m->vao);
        gl::BindInstances(instanceBuffer, run);
        glDrawElementsInstanced(GL_TRIANGLES, m->indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(end - run));
        run = end;
    }
    glBindVertexArray(0);
}

void GlRenderBackend::Impl::DrawWorldLayer(const std::vector<WorldVertex>& vertices) {
    if (vertices.empty()) return;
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

void GlRenderBackend::Impl::DrawScene(const Camera& camera, const RenderSettingsState& settings, const DrawList& list,
                                      const gl::Target& target, int scale, bool clearColor) {
    const ScreenRect r = camera.PixelRect();
    const auto s = static_cast<float>(scale);
    const int x = static_cast<int>(std::lround(r.x * s)), w = static_cast<int>(std::lround(r.width * s));
    const int h = static_cast<int>(std::lround(r.height * s));
    const int y = target.height - static_cast<int>(std::lround(r.y * s)) - h;
    if (w <= 0 || h <= 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(camera.clearColor.r, camera.clearColor.g, camera.clearColor.b, camera.clearColor.a);
    glClear(clearColor ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_DEPTH_BUFFER_BIT);

    // The scene is left-handed; GL's eye space looks down -Z, so the view mirrors Z
    // (which also turns the triangles' winding: front faces wind clockwise).
    const float nearPlane = camera.nearClipPlane > 1e-4f ? camera.nearClipPlane : 1e-4f;
    const float farPlane = camera.farClipPlane > nearPlane ? camera.farClipPlane : nearPlane + 1;
    const Mat4 view = glm::scale(Mat4(1), Vec3(1, 1, -1)) * camera.WorldToCameraMatrix();
    const Mat4 projection = glm::perspective(std::clamp(camera.fieldOfView, 1.0f, 179.0f) * Math::kDegToRad,
                                             camera.Aspect(), nearPlane, farPlane);
    const Mat4 viewProjection = projection * view;
    const gl::Frustum frustum(viewProjection);
    const Transform& eyeTransform = camera.GetTransform();
    const Vec3 eye = eyeTransform.Position();

    instances.clear();
    opaque.clear();
    seeThrough.clear();
    worldBatches.clear();
    AddMeshes(list, eye, frustum);
    AddWorldBatches(list);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);

    meshProgram.Use();
    glUniformMatrix4fv(mesh.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3f(mesh.cameraPosition, eye.x, eye.y, eye.z);
    glUniform1i(mesh.texture, 0);
    glUniform3f(mesh.ambient, settings.ambientLight.r, settings.ambientLight.g, settings.ambientLight.b);
    SetFog(mesh.fogMode, mesh.fogColor, mesh.fogParams, settings);
    SetLights(eye);
    DrawMeshes(opaque, false);

    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawMeshes(seeThrough, true);

    glDisable(GL_CULL_FACE);
    worldProgram.Use();
    glUniformMatrix4fv(world.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3f(world.cameraPosition, eye.x, eye.y, eye.z);
    glUniform1i(world.texture, 0);
    SetFog(world.fogMode, world.fogColor, world.fogParams, settings);
    DrawWorldLayer(list.WorldVertices());

    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace hg
