#include "platform/render/gl/GlRenderBackend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/ScreenOverlay.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/gl/FontAtlas.h"
#include "platform/render/gl/GlResources.h"
#include "platform/render/gl/GlShaders.h"
#include "platform/render/gl/UiGeometry.h"
#include "platform/ui/Gui.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UiFrame.h"

namespace hg {

namespace {

using Clock = std::chrono::steady_clock;
using gl::Corners;
constexpr int kPrimitiveCount = 5;
constexpr int kMaxLights = 8;
constexpr int kMaxDirectionalLights = 2;

uint64_t Key(ObjectId id) { return (static_cast<uint64_t>(id.slot) << 32) | id.generation; }

struct WorldBatch {
    unsigned texture = 0;
    GLenum mode = GL_TRIANGLES;
    uint32_t first = 0, count = 0;
};

// One mesh to draw: sorted by `key` (opaque) or by distance (see-through).
struct MeshDraw {
    uint64_t key = 0;
    float distance = 0;
    uint32_t instance = 0;
};

// The frame's clip planes, from a view-projection matrix; a sphere entirely outside
// one of them is not drawn.
struct Frustum {
    std::array<Vec4, 6> planes;
    explicit Frustum(const Mat4& m) {
        const Mat4 t = glm::transpose(m);
        planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
        for (Vec4& p : planes) p /= Math::Length(Vec3(p));
    }
    bool Sees(Vec3 center, float radius) const {
        for (const Vec4& p : planes) {
            if (glm::dot(Vec3(p), center) + p.w < -radius) return false;
        }
        return true;
    }
};

// How a camera pass of this frame was drawn, to draw it again for a screenshot.
struct Pass {
    Ref<Camera> camera;
    RenderSettingsState settings;
};

void Store(gl::Instance& out, const Mat4& model, Vec4 color) {
    std::memcpy(out.model, glm::value_ptr(model), sizeof out.model);
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
    std::memcpy(out.normalMatrix, glm::value_ptr(normal), sizeof out.normalMatrix);
    std::memcpy(out.color, glm::value_ptr(color), sizeof out.color);
}

float LargestScale(const Mat4& m) {
    return std::max({Math::Length(Vec3(m[0])), Math::Length(Vec3(m[1])), Math::Length(Vec3(m[2]))});
}

// A soft round dot for particles.
std::vector<uint8_t> ParticlePixels(int size) {
    std::vector<uint8_t> pixels(static_cast<size_t>(size * size * 4), 255);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2 - 1;
            const float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2 - 1;
            const float a = Math::Clamp01(1 - std::sqrt(dx * dx + dy * dy));
            pixels[static_cast<size_t>((y * size + x) * 4 + 3)] = static_cast<uint8_t>(std::lround(a * a * 255));
        }
    }
    return pixels;
}

void FlipRows(std::vector<uint8_t>& rgba, int width, int height, FrameImage& out) {
    out.width = width;
    out.height = height;
    out.rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (int y = 0; y < height; ++y) {
        const uint8_t* from = rgba.data() + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) * 4;
        uint8_t* to = out.rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 3;
        for (int x = 0; x < width; ++x) {
            to[x * 3] = from[x * 4];
            to[x * 3 + 1] = from[x * 4 + 1];
            to[x * 3 + 2] = from[x * 4 + 2];
        }
    }
}

}  // namespace

struct GlRenderBackend::Impl {
    std::function<void()> present;

    gl::Program meshProgram, worldProgram, screenProgram;
    struct {
        int viewProjection, cameraPosition, texture, lit, ambient, lightCount, lightPosition, lightDirection, lightColor,
            fogMode, fogColor, fogParams;
    } mesh{};
    struct {
        int viewProjection, cameraPosition, texture, fogMode, fogColor, fogParams;
    } world{};
    struct {
        int screen, texture, text, edge;
    } screen{};

    std::array<gl::GpuMesh, kPrimitiveCount> primitives;
    std::vector<gl::GpuMesh> models;                 // index + kPrimitiveCount in draw keys
    std::unordered_map<std::string, int> modelSlots;  // path -> mesh index; -1 for a model that failed
    gl::TextureCache textures;
    gl::Texture particleTexture;
    std::unordered_map<std::string, std::unique_ptr<FontAtlas>> fonts;  // null: failed to load
    struct FontTexture {
        gl::Texture texture;
        uint32_t version = 0;  // of the atlas when it was last uploaded
    };
    std::unordered_map<FontAtlas*, FontTexture> fontTextures;
    FontAtlas* defaultFont = nullptr;

    GLuint instanceBuffer = 0, worldVao = 0, worldBuffer = 0, screenVao = 0, screenBuffer = 0;
    size_t instanceCapacity = 0, worldCapacity = 0, screenCapacity = 0;  // bytes

    gl::Target frame;
    int frameWidth = 0, frameHeight = 0;
    int windowWidth = 0, windowHeight = 0;
    bool finishedAFrame = false;
    std::unordered_map<uint64_t, gl::Target> renderTargets;  // by RenderTexture id

    std::vector<Pass> passes;
    std::vector<uint64_t> clearedTargets;  // this frame (0 is the frame picture)

    // Reused every frame.
    std::vector<gl::Instance> instances, sortedInstances;
    std::vector<MeshDraw> opaque, seeThrough;
    std::vector<WorldBatch> worldBatches;
    gl::UiGeometry ui;
    gl::UiGeometry overlay;
    std::vector<GlyphQuad> glyphs;
    DrawList redrawList;  // a pass drawn again for a larger screenshot

    Clock::time_point frameBegan, lastFrameEnded;
    float frameMs = 0, drawMs = 0;

    Result<void> Init();
    void Shutdown();

    const gl::GpuMesh* MeshAt(uint32_t index) const;
    int ModelIndex(const std::string& path);
    FontAtlas* Font(const std::string& path);
    unsigned FontTextureOf(FontAtlas* font);
    void RefreshFontTextures();
    const gl::Target* RenderTargetFor(const RenderTexture& texture);

    void DrawScene(const Camera& camera, const RenderSettingsState& settings, const DrawList& list,
                   const gl::Target& target, int scale, bool clearColor);
    unsigned TextureOf(DrawTexture texture);
    void AddMeshes(const DrawList& list, Vec3 eye, const Frustum& frustum);
    void AddWorldBatches(const DrawList& list);
    void SetFog(int modeUniform, int colorUniform, int paramsUniform, const RenderSettingsState& s);
    void SetLights(Vec3 eye);
    void DrawMeshes(std::vector<MeshDraw>& draws, bool seeThroughPass);
    void DrawWorldLayer(const std::vector<WorldVertex>& vertices);

    void BuildScreenLayer(const ScreenOverlayList& overlay);
    void AddLabel(gl::UiGeometry& into, const Corners& corners, const std::string& text, const std::string& font,
                  float pixelSize, TextAlignment alignment, bool wrap, Vec4 color);
    void DrawScreenLayer(const gl::UiGeometry& geometry, Vec2 screenSize, int targetHeight, float scale);
    void Upload(GLuint buffer, GLenum kind, const void* data, size_t bytes, size_t& capacity);
    Result<FrameImage> Read(const gl::Target& target);
};

Result<void> GlRenderBackend::Impl::Init() {
    auto meshBuilt = gl::Program::Build("mesh", gl::shaders::kMeshVertex, gl::shaders::kMeshFragment);
    if (!meshBuilt) return meshBuilt.GetError();
    meshProgram = meshBuilt.Value();
    auto worldBuilt = gl::Program::Build("world", gl::shaders::kWorldVertex, gl::shaders::kWorldFragment);
    if (!worldBuilt) return worldBuilt.GetError();
    worldProgram = worldBuilt.Value();
    auto screenBuilt = gl::Program::Build("screen", gl::shaders::kScreenVertex, gl::shaders::kScreenFragment);
    if (!screenBuilt) return screenBuilt.GetError();
    screenProgram = screenBuilt.Value();

    const gl::Program& m = meshProgram;
    mesh = {m.Uniform("uViewProjection"), m.Uniform("uCameraPosition"), m.Uniform("uTexture"), m.Uniform("uLit"),
            m.Uniform("uAmbient"), m.Uniform("uLightCount"), m.Uniform("uLightPosition"), m.Uniform("uLightDirection"),
            m.Uniform("uLightColor"), m.Uniform("uFogMode"), m.Uniform("uFogColor"), m.Uniform("uFogParams")};
    const gl::Program& w = worldProgram;
    world = {w.Uniform("uViewProjection"), w.Uniform("uCameraPosition"), w.Uniform("uTexture"),
             w.Uniform("uFogMode"), w.Uniform("uFogColor"), w.Uniform("uFogParams")};
    const gl::Program& s = screenProgram;
    screen = {s.Uniform("uScreen"), s.Uniform("uTexture"), s.Uniform("uText"), s.Uniform("uEdge")};

    for (int i = 0; i < kPrimitiveCount; ++i) primitives[static_cast<size_t>(i)] = gl::Upload(BuildPrimitive(static_cast<PrimitiveMesh>(i)));
    const std::vector<uint8_t> dot = ParticlePixels(32);
    particleTexture = gl::UploadRgba(dot.data(), 32, 32, false);

    defaultFont = Font(std::string(kDefaultFontPath));
    if (!defaultFont) return Error{"the default font " + std::string(kDefaultFontPath) + " cannot be read"};

    glGenBuffers(1, &instanceBuffer);
    const auto vertexArray = [](GLuint& vao, GLuint& buffer, auto setUp) {
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        setUp();
        glBindVertexArray(0);
    };
    vertexArray(worldVao, worldBuffer, [] {
        const auto stride = static_cast<GLsizei>(sizeof(WorldVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(WorldVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(WorldVertex, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(WorldVertex, color)));
    });
    vertexArray(screenVao, screenBuffer, [] {
        const auto stride = static_cast<GLsizei>(sizeof(gl::UiVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(gl::UiVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(gl::UiVertex, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(gl::UiVertex, color)));
    });
    return Success();
}

void GlRenderBackend::Impl::Shutdown() {
    meshProgram.Delete();
    worldProgram.Delete();
    screenProgram.Delete();
    for (gl::GpuMesh& m : primitives) gl::Delete(m);
    for (gl::GpuMesh& m : models) gl::Delete(m);
    gl::Delete(particleTexture);
    for (auto& [font, texture] : fontTextures) gl::Delete(texture.texture);
    glDeleteBuffers(1, &instanceBuffer);
    glDeleteBuffers(1, &worldBuffer);
    glDeleteBuffers(1, &screenBuffer);
    glDeleteVertexArrays(1, &worldVao);
    glDeleteVertexArrays(1, &screenVao);
    gl::Delete(frame);
    for (auto& [id, target] : renderTargets) gl::Delete(target);
}

const gl::GpuMesh* GlRenderBackend::Impl::MeshAt(uint32_t index) const {
    if (index < kPrimitiveCount) return &primitives[index];
    const size_t model = index - kPrimitiveCount;
    return model < models.size() ? &models[model] : nullptr;
}

int GlRenderBackend::Impl::ModelIndex(const std::string& path) {
    if (auto it = modelSlots.find(path); it != modelSlots.end()) return it->second;
    auto loaded = LoadGltfModel(path);
    int index = -1;
    if (loaded) {
        models.push_back(gl::Upload(loaded.Value()));
        index = kPrimitiveCount + static_cast<int>(models.size()) - 1;
    } else {
        Log::Error(loaded.ErrorMessage() + "; the renderers that use it draw nothing");
    }
    modelSlots.emplace(path, index);
    return index;
}

FontAtlas* GlRenderBackend::Impl::Font(const std::string& path) {
    if (auto it = fonts.find(path); it != fonts.end()) return it->second ? it->second.get() : defaultFont;
    auto loaded = FontAtlas::Load(path);
    if (!loaded) Log::Error(loaded.ErrorMessage() + "; labels naming it use the default font");
    FontAtlas* font = loaded ? loaded.Value().get() : nullptr;
    fonts.emplace(path, loaded ? std::move(loaded.Value()) : nullptr);
    return font ? font : defaultFont;
}

unsigned GlRenderBackend::Impl::FontTextureOf(FontAtlas* font) {
    auto it = fontTextures.find(font);
    if (it == fontTextures.end()) {
        it = fontTextures.emplace(font, FontTexture{gl::UploadAlpha(font->Pixels().data(), font->Width(), font->Height()),
                                                    font->Version()}).first;
    }
    return it->second.texture.id;
}

// Glyphs drawn into an atlas since its last upload reach the GPU before the screen
// layer draws.
void GlRenderBackend::Impl::RefreshFontTextures() {
    for (auto& [font, texture] : fontTextures) {
        if (texture.version == font->Version()) continue;
        glBindTexture(GL_TEXTURE_2D, texture.texture.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, font->Width(), font->Height(), GL_RED, GL_UNSIGNED_BYTE,
                        font->Pixels().data());
        texture.version = font->Version();
    }
}

const gl::Target* GlRenderBackend::Impl::RenderTargetFor(const RenderTexture& texture) {
    const Vec2 size = texture.Size();
    const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    auto it = renderTargets.find(Key(texture.Id()));
    if (it != renderTargets.end() && (it->second.width != w || it->second.height != h)) {
        gl::Delete(it->second);
        renderTargets.erase(it);
        it = renderTargets.end();
    }
    if (it == renderTargets.end()) {
        auto made = gl::CreateTarget(w, h);
        if (!made) {
            Log::WarningOnce("render texture " + std::to_string(Key(texture.Id())),
                             "render texture on \"" + texture.Owner().Name() + "\": " + made.ErrorMessage());
            return nullptr;
        }
        it = renderTargets.emplace(Key(texture.Id()), made.Value()).first;
    }
    return &it->second;
}

void GlRenderBackend::Impl::Upload(GLuint buffer, GLenum kind, const void* data, size_t bytes, size_t& capacity) {
    glBindBuffer(kind, buffer);
    if (bytes > capacity) {
        capacity = std::max(bytes, capacity * 2);
        glBufferData(kind, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    }
    if (bytes > 0) glBufferSubData(kind, 0, static_cast<GLsizeiptr>(bytes), data);
}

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

void GlRenderBackend::Impl::AddMeshes(const DrawList& list, Vec3 eye, const Frustum& frustum) {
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
        const GLenum mode = run.lines ? GL_LINES : GL_TRIANGLES;
        if (!worldBatches.empty() && worldBatches.back().texture == texture && worldBatches.back().mode == mode &&
            worldBatches.back().first + worldBatches.back().count == run.first) {
            worldBatches.back().count += run.count;
        } else {
            worldBatches.push_back({texture, mode, run.first, run.count});
        }
    }
}

void GlRenderBackend::Impl::DrawMeshes(std::vector<MeshDraw>& draws, bool seeThroughPass) {
    if (draws.empty()) return;
    if (seeThroughPass) {
        std::sort(draws.begin(), draws.end(), [](const MeshDraw& a, const MeshDraw& b) { return a.distance > b.distance; });
    } else {
        std::sort(draws.begin(), draws.end(), [](const MeshDraw& a, const MeshDraw& b) { return a.key < b.key; });
    }
    sortedInstances.clear();
    for (const MeshDraw& d : draws) sortedInstances.push_back(instances[d.instance]);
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
    for (const WorldBatch& b : worldBatches) {
        glBindTexture(GL_TEXTURE_2D, b.texture);
        if (b.mode == GL_LINES) glDisable(GL_DEPTH_TEST);
        glDrawArrays(b.mode, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
        if (b.mode == GL_LINES) glEnable(GL_DEPTH_TEST);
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
    const Frustum frustum(viewProjection);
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

void GlRenderBackend::Impl::AddLabel(gl::UiGeometry& into, const Corners& corners, const std::string& text,
                                     const std::string& fontPath, float pixelSize, TextAlignment alignment, bool wrap,
                                     Vec4 color) {
    FontAtlas* font = fontPath.empty() ? defaultFont : Font(fontPath);
    const Vec2 box(glm::length(corners[1] - corners[0]), glm::length(corners[3] - corners[0]));
    glyphs.clear();
    font->Layout(text, pixelSize, box, alignment, wrap, glyphs);
    into.AddText(corners, glyphs, color, FontTextureOf(font));
}

void GlRenderBackend::Impl::BuildScreenLayer(const ScreenOverlayList& overlayList) {
    ui.Clear();
    for (const UiDrawItem& item : Ui::DrawItems()) {
        if (!item.graphic) continue;
        if (item.clipped) ui.SetClip(item.clip); else ui.ClearClip();
        const Vec4 color = ToVec4(item.color);
        if (item.kind == UiDrawKind::Image) {
            const auto& image = static_cast<const UIImage&>(*item.graphic);
            ui.AddImage(item.corners, color, textures.Get(image.ActiveSprite()), image);
        } else {
            const auto& label = static_cast<const UILabel&>(*item.graphic);
            AddLabel(ui, item.corners, label.text, label.font, label.fontSize * item.unitScale, label.alignment,
                     label.wrap, color);
        }
    }
    ui.ClearClip();
    for (const Gui::TextureDraw& draw : Gui::Records()) {
        const auto* texture = dynamic_cast<const RenderTexture*>(FindObject(draw.texture));
        if (!texture) continue;
        const gl::Target* target = RenderTargetFor(*texture);
        if (!target) continue;
        Vec4 tint(1);
        if (const auto* m = dynamic_cast<const MeshRenderer*>(FindObject(draw.material))) tint = ToVec4(m->color);
        if (const auto* s = dynamic_cast<const SpriteRenderer*>(FindObject(draw.material))) tint = ToVec4(s->color);
        const ScreenRect& q = draw.rect;
        // A target's rows run from the bottom up.
        ui.AddQuad({Vec2(q.x, q.y), Vec2(q.x + q.width, q.y), Vec2(q.x + q.width, q.y + q.height), Vec2(q.x, q.y + q.height)},
                   tint, target->color, 1, 0);
    }
    for (const ScreenOverlayList::Item& item : overlayList.Items()) {
        const Vec2 a = item.position, b = item.position + item.size;
        const Corners corners{a, Vec2(b.x, a.y), b, Vec2(a.x, b.y)};
        if (item.text.empty()) {
            ui.AddQuad(corners, ToVec4(item.color), textures.White());
        } else {
            AddLabel(ui, corners, item.text, {}, item.textSize, TextAlignment::Center, true, ToVec4(item.color));
        }
    }
}

void GlRenderBackend::Impl::DrawScreenLayer(const gl::UiGeometry& geometry, Vec2 screenSize, int targetHeight,
                                            float scale) {
    if (geometry.Vertices().empty()) return;
    RefreshFontTextures();
    Upload(screenBuffer, GL_ARRAY_BUFFER, geometry.Vertices().data(), geometry.Vertices().size() * sizeof(gl::UiVertex),
           screenCapacity);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    screenProgram.Use();
    glUniform2f(screen.screen, screenSize.x, screenSize.y);
    glUniform1i(screen.texture, 0);
    glUniform1f(screen.edge, static_cast<float>(FontAtlas::kEdgeValue) / 255.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(screenVao);
    for (const gl::UiBatch& b : geometry.Batches()) {
        if (b.clipped) {
            glEnable(GL_SCISSOR_TEST);
            const ScreenRect& c = b.clip;
            const int h = static_cast<int>(std::lround(c.height * scale));
            glScissor(static_cast<int>(std::lround(c.x * scale)), targetHeight - static_cast<int>(std::lround(c.y * scale)) - h,
                      static_cast<int>(std::lround(c.width * scale)), h);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, b.texture);
        glUniform1i(screen.text, b.shading == gl::UiShading::Text ? 1 : 0);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
    }
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
}

Result<FrameImage> GlRenderBackend::Impl::Read(const gl::Target& target) {
    std::vector<uint8_t> rgba(static_cast<size_t>(target.width) * static_cast<size_t>(target.height) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, target.width, target.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
        return Error{"the GPU could not hand back the frame (GL error " + std::to_string(error) + ")"};
    }
    FrameImage image;
    FlipRows(rgba, target.width, target.height, image);
    return image;
}

GlRenderBackend::GlRenderBackend() : impl(std::make_unique<Impl>()) {}

GlRenderBackend::~GlRenderBackend() { impl->Shutdown(); }

Result<std::unique_ptr<GlRenderBackend>> GlRenderBackend::Create(std::function<void()> present) {
    if (!epoxy_is_desktop_gl() ? epoxy_gl_version() < 30 : epoxy_gl_version() < 33) {
        return Error{"OpenGL 3.3 or OpenGL ES 3.0 is needed; this context offers version " +
                     std::to_string(epoxy_gl_version() / 10) + "." + std::to_string(epoxy_gl_version() % 10)};
    }
    std::unique_ptr<GlRenderBackend> backend(new GlRenderBackend());
    backend->impl->present = std::move(present);
    if (auto ready = backend->impl->Init(); !ready) return ready.GetError();
    return backend;
}

void GlRenderBackend::SetWindowSize(int width, int height) {
    impl->windowWidth = width;
    impl->windowHeight = height;
}

void GlRenderBackend::BeginFrame(int width, int height) {
    Impl& f = *impl;
    f.frameBegan = Clock::now();
    f.passes.clear();
    f.clearedTargets.clear();
    width = std::max(1, width);
    height = std::max(1, height);
    if (f.frame.width != width || f.frame.height != height) {
        gl::Delete(f.frame);
        auto made = gl::CreateTarget(width, height);
        if (!made) {
            Log::Error("the frame cannot be drawn: " + made.ErrorMessage());
            return;
        }
        f.frame = made.Value();
    }
    f.frameWidth = width;
    f.frameHeight = height;
    glBindFramebuffer(GL_FRAMEBUFFER, f.frame.framebuffer);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderBackend::DrawCamera(const Camera& camera, const RenderSettingsState& settings, const DrawList& list) {
    Impl& f = *impl;
    if (!f.frame.framebuffer) return;
    const gl::Target* target = &f.frame;
    uint64_t targetKey = 0;
    if (const RenderTexture* texture = camera.targetTexture.Get()) {
        target = f.RenderTargetFor(*texture);
        if (!target) return;
        targetKey = Key(texture->Id());
    } else {
        f.passes.push_back({Ref<Camera>::FromId(camera.Id()), settings});
    }
    const bool first = std::find(f.clearedTargets.begin(), f.clearedTargets.end(), targetKey) == f.clearedTargets.end();
    if (first) f.clearedTargets.push_back(targetKey);
    f.DrawScene(camera, settings, list, *target, 1, first);
}

void GlRenderBackend::EndFrame(const ScreenOverlayList& overlay) {
    Impl& f = *impl;
    if (!f.frame.framebuffer) return;
    f.BuildScreenLayer(overlay);
    glBindFramebuffer(GL_FRAMEBUFFER, f.frame.framebuffer);
    glViewport(0, 0, f.frameWidth, f.frameHeight);
    f.DrawScreenLayer(f.ui, Vec2(static_cast<float>(f.frameWidth), static_cast<float>(f.frameHeight)), f.frameHeight, 1);
    f.finishedAFrame = true;

    // Forget the targets of render textures that are gone.
    for (auto it = f.renderTargets.begin(); it != f.renderTargets.end();) {
        const ObjectId id{static_cast<uint32_t>(it->first >> 32), static_cast<uint32_t>(it->first)};
        if (FindObject(id)) {
            ++it;
        } else {
            gl::Delete(it->second);
            it = f.renderTargets.erase(it);
        }
    }

    if (f.windowWidth > 0 && f.windowHeight > 0) {
        // The frame keeps its shape in the window: bars fill what it does not cover.
        const float fit = std::min(static_cast<float>(f.windowWidth) / static_cast<float>(f.frameWidth),
                                   static_cast<float>(f.windowHeight) / static_cast<float>(f.frameHeight));
        const int w = static_cast<int>(std::lround(static_cast<float>(f.frameWidth) * fit));
        const int h = static_cast<int>(std::lround(static_cast<float>(f.frameHeight) * fit));
        const int x = (f.windowWidth - w) / 2, y = (f.windowHeight - h) / 2;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, f.windowWidth, f.windowHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, f.frame.framebuffer);
        glBlitFramebuffer(0, 0, f.frameWidth, f.frameHeight, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT,
                          w == f.frameWidth && h == f.frameHeight ? GL_NEAREST : GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (showFrameTimes) {
            f.overlay.Clear();
            char line[96];
            std::snprintf(line, sizeof line, "%.1f ms a frame (%.0f fps), drawing %.1f ms", f.frameMs,
                          f.frameMs > 0 ? 1000.0f / f.frameMs : 0.0f, f.drawMs);
            const Corners box{Vec2(8, 8), Vec2(520, 8), Vec2(520, 34), Vec2(8, 34)};
            f.overlay.AddQuad(box, Vec4(0, 0, 0, 0.6f), f.textures.White());
            f.AddLabel(f.overlay, {Vec2(14, 8), Vec2(520, 8), Vec2(520, 34), Vec2(14, 34)}, line, {}, 16,
                       TextAlignment::Left, false, Vec4(1, 1, 0.6f, 1));
            f.DrawScreenLayer(f.overlay, Vec2(static_cast<float>(f.windowWidth), static_cast<float>(f.windowHeight)),
                              f.windowHeight, 1);
        }
    }
    if (f.present) f.present();

    const Clock::time_point now = Clock::now();
    const auto ms = [](Clock::duration d) { return std::chrono::duration<float, std::milli>(d).count(); };
    // About a second's running average at 60 frames a second.
    const float k = 1.0f / 60.0f;
    f.drawMs += (ms(now - f.frameBegan) - f.drawMs) * k;
    if (f.lastFrameEnded != Clock::time_point{}) f.frameMs += (ms(now - f.lastFrameEnded) - f.frameMs) * k;
    f.lastFrameEnded = now;
}

GlRenderBackend::FrameTimes GlRenderBackend::Times() const { return {impl->frameMs, impl->drawMs}; }

Result<FrameImage> GlRenderBackend::ReadFrame(int superSize) {
    Impl& f = *impl;
    const int scale = std::max(1, superSize);
    if (!f.finishedAFrame) {
        FrameImage black;
        black.width = std::max(1, f.frameWidth) * scale;
        black.height = std::max(1, f.frameHeight) * scale;
        black.rgb.assign(static_cast<size_t>(black.width) * static_cast<size_t>(black.height) * 3, 0);
        return black;
    }
    if (scale == 1) return f.Read(f.frame);

    auto made = gl::CreateTarget(f.frameWidth * scale, f.frameHeight * scale);
    if (!made) return made.GetError();
    gl::Target large = made.Value();
    bool first = true;
    RenderSystem* system = RenderSystem::Current();
    for (const Pass& pass : f.passes) {
        const Camera* camera = pass.camera.Get();
        if (!camera || !system) continue;
        system->BuildDrawList(*camera, f.redrawList, false);
        f.DrawScene(*camera, pass.settings, f.redrawList, large, scale, first);
        first = false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, large.framebuffer);
    glViewport(0, 0, large.width, large.height);
    f.DrawScreenLayer(f.ui, Vec2(static_cast<float>(f.frameWidth), static_cast<float>(f.frameHeight)), large.height,
                      static_cast<float>(scale));
    auto image = f.Read(large);
    gl::Delete(large);
    return image;
}

}  // namespace hg
