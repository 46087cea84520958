#pragma once
// What the GL backend keeps and how its parts work together, shared by its source
// files only: GlRenderBackend.cpp (frames, render targets, read-back and the window),
// GlScenePass.cpp (a camera's picture from its draw list) and GlScreenLayer.cpp
// (canvases, GUI draws and the screen overlay). Every call needs the backend's GL
// context current; GL object names are plain unsigned ints, as in GlResources.h.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/gl/FontAtlas.h"
#include "platform/render/gl/GlRenderBackend.h"
#include "platform/render/gl/GlResources.h"
#include "platform/render/gl/UiGeometry.h"
#include "platform/ui/UILabel.h"

namespace hg {

class Light;
class RenderTexture;
class ScreenOverlayList;

namespace gl {

constexpr int kPrimitiveCount = 5;  // PrimitiveMesh's meshes come first in draw keys

// A render texture's key among the targets.
inline uint64_t Key(ObjectId id) { return (static_cast<uint64_t>(id.slot) << 32) | id.generation; }

// Consecutive world vertices drawn with one texture, as triangles or as lines.
struct WorldBatch {
    unsigned texture = 0;
    bool lines = false;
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

// Where the sun's shadow map covers for one camera pass: an upright box along the
// sun's direction around what the camera looks at.
struct ShadowView {
    Mat4 lightViewProjection{1};  // world to the map's clip space
    Mat4 lookup{1};               // world to the map's texture coordinates and depth
};

// What one camera pass sees, to choose the meshes it draws and the shadows they cast.
struct PassView {
    Vec3 eye{0};
    const Frustum& frustum;
    float pixelsAtUnitDistance = 1;        // pixels one scene unit covers one unit in front of the eye
    const Frustum* sunFrustum = nullptr;   // the shadow map's box; null without shadows
    float shadowTexel = 0;                 // scene units a shadow map texel covers
};

// How a camera pass of this frame was drawn, to draw it again for a screenshot.
struct Pass {
    Ref<Camera> camera;
    RenderSettingsState settings;
};

}  // namespace gl

struct GlRenderBackend::Impl {
    std::function<void()> present;

    gl::Program meshProgram, depthProgram, skyProgram, worldProgram, screenProgram;
    struct {
        int viewProjection, cameraPosition, texture, lit, ambient, directionalCount, lightPosition,
            lightDirection, lightColor, fogMode, fogColor, fogParams, shadowMatrix, shadowMap, shadows, worldUv, textured;
    } mesh{};
    struct {
        int lightViewProjection;
    } depth{};
    struct {
        int inverseViewProjection, eye, horizon, overhead;
    } sky{};
    struct {
        int viewProjection, cameraPosition, texture, fogMode, fogColor, fogParams;
    } world{};
    struct {
        int screen, texture, text, edge;
    } screen{};

    std::array<gl::GpuMesh, gl::kPrimitiveCount> primitives;
    // The same shapes with fewer sides, for the shadow map and for what shows a few pixels across.
    std::array<gl::GpuMesh, gl::kPrimitiveCount> coarsePrimitives;
    std::vector<gl::GpuMesh> models;                 // index + kPrimitiveCount in draw keys
    std::unordered_map<std::string, int> modelSlots;  // path -> mesh index; -1 for a model that failed
    gl::TextureCache textures;
    gl::Texture particleTexture;
    std::array<gl::Texture, kSurfacePatternCount> patternTextures;  // by SurfacePattern; None unused
    std::unordered_map<std::string, std::unique_ptr<FontAtlas>> fonts;  // null: failed to load
    struct FontTexture {
        gl::Texture texture;
        uint32_t version = 0;  // of the atlas when it was last uploaded
    };
    std::unordered_map<FontAtlas*, FontTexture> fontTextures;
    FontAtlas* defaultFont = nullptr;

    unsigned instanceBuffer = 0, worldVao = 0, worldBuffer = 0, screenVao = 0, screenBuffer = 0, skyVao = 0;
    // The sun's shadow map: a square depth texture of shadowSize texels a side, made
    // at the size the render system asks for; 0 before any.
    unsigned shadowFramebuffer = 0, shadowTexture = 0;
    int shadowSize = 0;
    size_t instanceCapacity = 0, worldCapacity = 0, screenCapacity = 0;  // bytes

    gl::Target frame;
    int frameWidth = 0, frameHeight = 0;
    // At a render scale below 1 the screen cameras draw here, at that share of the
    // frame's size, and the picture is scaled up into the frame before the UI, which
    // stays sharp.
    gl::Target scaledScene;
    bool sceneScaled = false;  // this frame
    float sceneScale = 1;      // of scaledScene to the frame
    const gl::Target* SceneTarget();
    int windowWidth = 0, windowHeight = 0;
    bool finishedAFrame = false;
    std::unordered_map<uint64_t, gl::Target> renderTargets;  // by RenderTexture id

    std::vector<gl::Pass> passes;
    std::vector<uint64_t> clearedTargets;  // this frame (0 is the frame picture)

    // The pass's point and spot lights: their slot among the program's lights, their
    // position and their range.
    struct LightReach {
        int slot;
        Vec3 position;
        float range;
    };
    std::vector<LightReach> lightReach;

    // Reused every frame.
    std::vector<gl::Instance> instances, sortedInstances;
    std::vector<gl::MeshDraw> opaque, seeThrough, casters;
    std::vector<gl::WorldBatch> worldBatches;
    gl::UiGeometry ui;
    gl::UiGeometry overlay;
    std::vector<GlyphQuad> glyphs;
    DrawList redrawList;  // a pass drawn again for a larger screenshot

    std::chrono::steady_clock::time_point frameBegan, lastFrameEnded;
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
                   const gl::Target& target, float scale, bool clearColor);
    unsigned TextureOf(DrawTexture texture);
    void AddMeshes(const DrawList& list, const gl::PassView& pass);
    void AddWorldBatches(const DrawList& list);
    void SetFog(int modeUniform, int colorUniform, int paramsUniform, const RenderSettingsState& s);
    // Sets the mesh program's lights and keeps where the point and spot lights reach;
    // returns the sun (the first directional light), or nullptr.
    const Light* SetLights(Vec3 eye);
    // The light bits of a mesh whose bounding sphere is `center`, `radius` (Instance::lights).
    float LightsReaching(Vec3 center, float radius) const;
    // Sorts the pass's draws and uploads their instances at once: the opaque, then the
    // see-through, then the shadow casters.
    void UploadInstances();
    bool PrepareShadowMap(int size);
    void DrawShadowMap(const gl::ShadowView& view);
    void DrawSky(const Camera& camera, const Mat4& viewProjection, Vec3 eye);
    // Draws `draws`, whose instances start at record `first` of the uploaded ones:
    // with their materials, or (for the shadow map) as coarse shapes alone.
    void DrawMeshes(const std::vector<gl::MeshDraw>& draws, size_t first, bool setMaterial);
    void DrawWorldLayer(const std::vector<WorldVertex>& vertices);

    void BuildScreenLayer(const ScreenOverlayList& overlay);
    void AddLabel(gl::UiGeometry& into, const gl::Corners& corners, const std::string& text, const std::string& font,
                  float pixelSize, TextAlignment alignment, bool wrap, Vec4 color);
    void DrawScreenLayer(const gl::UiGeometry& geometry, Vec2 screenSize, int targetHeight, float scale);
    void Upload(unsigned buffer, unsigned kind, const void* data, size_t bytes, size_t& capacity);
    Result<FrameImage> Read(const gl::Target& target);
};

}  // namespace hg
