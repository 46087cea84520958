#pragma once
// RenderSystem: the render module's part in the frame loop (engine modules only).
// Frame step 5 moves particles and trails on by the frame's game time and poses the
// character models (after the animators have advanced); the render step (7) draws
// every live camera in depth order with its pre/post render hooks, each from the
// draw list it builds for it; once the GUI phase has built the UI's frame, it
// finishes the picture over it with the screen overlay and writes the screenshots
// asked for during the frame. At a scene load it applies the scene's render settings.
//
// The lists below hold the live components of each kind, in the order they became
// live: what draw lists are built from (lights are read by the backend directly).
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/DebugDraw.h"
#include "platform/core/Object.h"
#include "platform/core/Result.h"
#include "platform/core/ScreenOverlay.h"
#include "platform/core/Subsystem.h"
#include "platform/render/DrawList.h"
#include "platform/render/RenderBackend.h"

namespace hg {

class Behaviour;
class Camera;
class CharacterModel;
class Light;
class ParticleSystem;
class Renderer;
class TrailRenderer;

class RenderSystem final : public Subsystem {
public:
    explicit RenderSystem(Engine& engine);
    ~RenderSystem() override;
    // The running engine's render system, or nullptr between launches.
    static RenderSystem* Current();

    void Animate(float gameSeconds) override;
    void Render() override;
    void FinishFrame() override;
    void SceneBuilt(int index) override;

    const std::vector<Ref<Camera>>& Cameras() const { return cameras; }
    const std::vector<Ref<Renderer>>& Renderers() const { return renderers; }
    const std::vector<Ref<ParticleSystem>>& ParticleSystems() const { return particleSystems; }
    const std::vector<Ref<Light>>& Lights() const { return lights; }

    // Empties `list`, then fills it with what `camera` sees as it is now: its live
    // renderers and particle systems, in the order they became live, and with
    // `debugLines` the developer view's lines (DebugDraw).
    void BuildDrawList(const Camera& camera, DrawList& list, bool debugLines);

    // The developer view: DebugDraw's lines over the main camera's picture on the screen.
    bool showDebugLines = false;

    // The sun's shadow map, texels a side, over 60 scene units about what each screen
    // camera looks at; 0 casts no shadows. Each scene load sets it from the graphics
    // quality the store keeps under "Graphics" (1 when absent).
    int shadowMapSize = ShadowMapSizeFor(1);
    // 0 (Low) 512, 1 (Medium) 1024, 2 (High) 2048; below 0 as Low, above 2 as High.
    static int ShadowMapSizeFor(int quality);
    // The share of the screen's pixels the screen cameras draw the scene at (0.25..1),
    // scaled up to the screen before the canvases: kLowRenderScale at Low quality (0),
    // 1 above it. Set with the shadow map size.
    static constexpr float kLowRenderScale = 0.7f;
    float renderScale = 1;
    void ApplyQuality(int quality) {
        shadowMapSize = ShadowMapSizeFor(quality);
        renderScale = quality <= 0 ? kLowRenderScale : 1.0f;
    }

    RenderBackend& Backend() { return *backend; }
    // The window module installs its backend here; nullptr goes back to the null backend.
    void SetBackend(std::unique_ptr<RenderBackend> next);

    // Writes the last finished frame, `superSize` times its size, as `fileName` in
    // the data folder now; returns the file's path.
    Result<std::string> WriteScreenshot(std::string_view fileName, int superSize);
    // Checks the request now and writes it at the end of the render step.
    Result<void> RequestScreenshot(std::string_view fileName, int superSize);

private:
    friend class Camera;
    friend class CharacterModel;
    friend class Light;
    friend class ParticleSystem;
    friend class Renderer;
    friend class TrailRenderer;

    // Components join their list as they become live and leave it as they stop.
    template <class T>
    static void Join(std::vector<Ref<T>>& list, T& item) {
        const Ref<T> ref(item);
        if (std::find(list.begin(), list.end(), ref) == list.end()) list.push_back(ref);
    }
    template <class T>
    static void Leave(std::vector<Ref<T>>& list, T& item) {
        const Ref<T> ref(item);
        std::erase_if(list, [&ref](const Ref<T>& r) { return r == ref || !r; });
    }
    void DrawCameras();
    Result<std::string> ScreenshotPath(std::string_view fileName, int superSize) const;

    struct Screenshot {
        std::string fileName;
        int superSize = 1;
    };

    Engine& engine;
    std::unique_ptr<RenderBackend> backend;
    std::vector<Ref<Camera>> cameras;
    std::vector<Ref<Renderer>> renderers;
    std::vector<Ref<TrailRenderer>> trails;
    std::vector<Ref<CharacterModel>> characters;
    std::vector<Ref<ParticleSystem>> particleSystems;
    std::vector<Ref<Light>> lights;
    std::vector<Screenshot> screenshots;
    // Reused each frame so a running level draws without allocating.
    std::vector<Camera*> orderedCameras;
    std::vector<Behaviour*> renderHooks;
    DrawList drawList;
    std::vector<DebugLine> debugLines;
    ScreenOverlayList overlay;
    int frameWidth = 0;
    int frameHeight = 0;
};

}  // namespace hg
