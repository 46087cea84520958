/*
 * Drives drawing through a replaceable backend, from lists that components join and leave as they
 * become live or stop. Within a frame, Render fixes the frame size, opens the backend's frame and
 * draws the cameras; FinishFrame must follow, as it closes that frame with the overlay and only
 * then writes the queued screenshots. The draw list, camera list and hook list are shared buffers,
 * refilled rather than rebuilt. Building a scene resets the render settings and the quality
 * values.
 */
#include "platform/render/RenderSystem.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <utility>

#include "platform/assets/Content.h"
#include "platform/assets/SceneFiles.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineAccess.h"
#include "platform/core/Log.h"
#include "platform/core/Scenes.h"
#include "platform/core/Transform.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/render/CharacterModel.h"
#include "platform/render/Light.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/ScreenCapture.h"
#include "platform/render/TapPicking.h"
#include "platform/render/TrailRenderer.h"
#include "platform/ui/EventSystem.h"

namespace hg {

namespace {

// How load messages name the scene with build index `index`.
std::string SceneLabel(int index) {
    auto scenes = SceneFiles::BuildList();
    // An unreadable build list or an index outside it falls back to the number, so a load message
    // can still name the scene.
    if (scenes && index >= 0 && index < static_cast<int>(scenes->size())) return Content::Label((*scenes)[index]);
    return "the scene with build index " + std::to_string(index);
}
}  // namespace

HG_REGISTER_SUBSYSTEM(RenderSystem)

RenderSystem::RenderSystem(Engine& engine)
    : engine(engine), frameWidth(Screen::Width()), frameHeight(Screen::Height()) {
    // The null backend stands in until SetBackend is called, so `backend` can be dereferenced
    // without a check; SetBackend keeps that rule by replacing nullptr with a null backend.
    backend = std::make_unique<NullRenderBackend>(frameWidth, frameHeight);
    // A launch starts from the defaults, whatever the last one left, until a scene applies its own.
    RenderSettings::Set({});
    EventSystem::SetUnhandledTapHandler([](Vec2 pixel) { TapPicking::Tap(pixel); });
}

RenderSystem::~RenderSystem() {
    // The handler is held by EventSystem rather than by this object, so it has to be taken out
    // here or taps would still reach TapPicking after the render system is gone.
    EventSystem::SetUnhandledTapHandler({});
}

RenderSystem* RenderSystem::Current() { return Engine::Find<RenderSystem>(); }

void RenderSystem::SetBackend(std::unique_ptr<RenderBackend> next) {
    backend = next ? std::move(next) : std::make_unique<NullRenderBackend>(frameWidth, frameHeight);
}

void RenderSystem::Animate(float gameSeconds) {
    for (const Ref<ParticleSystem>& ref : particleSystems) {
        if (ParticleSystem* p = ref.Get(); p && p->IsLive()) p->Advance(gameSeconds);
    }
    for (const Ref<TrailRenderer>& ref : trails) {
        if (TrailRenderer* t = ref.Get(); t && t->IsLive()) t->Advance(gameSeconds);
    }
    // A model's step reads the model, its object and that object's Transform, scattered
    // over the heap; for the models a few places ahead they are fetched in that order.
    constexpr size_t kModelAhead = 8, kObjectAhead = 4, kTransformAhead = 2;
    const size_t count = characters.size();
    // Each stage follows a pointer that an earlier stage has already asked for. Model 10, for
    // example, is prefetched at i = 2, its object at i = 6 and its transform at i = 8, before it
    // advances at i = 10. The bounds checks end each stage as the list runs out.
    for (size_t i = 0; i < count; ++i) {
        if (i + kModelAhead < count) {
            if (const CharacterModel* ahead = characters[i + kModelAhead].Get()) {
                __builtin_prefetch(ahead);
                __builtin_prefetch(&ahead->speed);
            }
        }
        if (i + kObjectAhead < count) {
            if (const CharacterModel* ahead = characters[i + kObjectAhead].Get()) __builtin_prefetch(&ahead->Owner());
        }
        if (i + kTransformAhead < count) {
            if (const CharacterModel* ahead = characters[i + kTransformAhead].Get()) {
                ahead->Owner().GetTransform().PrefetchWorldVersion();
            }
        }
        if (CharacterModel* c = characters[i].Get(); c && c->IsLive()) c->Advance(gameSeconds);
    }
}

void RenderSystem::Render() {
    // The size is kept for the rest of the frame: the overlay and the screenshot limits use these
    // fields, not the screen's size at that later moment.
    frameWidth = Screen::Width();
    frameHeight = Screen::Height();
    backend->BeginFrame(frameWidth, frameHeight);
    DrawCameras();
}

void RenderSystem::FinishFrame() {
    overlay.Clear();
    if (backend->DrawsPictures()) {
        ScreenOverlay::Fill(Vec2(static_cast<float>(frameWidth), static_cast<float>(frameHeight)), overlay);
    }
    // The frame has to end before the screenshots are written, so that they read the finished
    // picture with its overlay.
    backend->EndFrame(overlay);

    if (screenshots.empty()) return;
    // Emptying the queue first means each request is tried once; a failed one is logged and not
    // repeated next frame.
    std::vector<Screenshot> due = std::exchange(screenshots, {});
    for (const Screenshot& s : due) {
        auto written = WriteScreenshot(s.fileName, s.superSize);
        if (written) {
            Log::Info("screenshot written: " + written.Value());
        } else {
            Log::Error("screenshot not written: " + written.ErrorMessage());
        }
    }
}

void RenderSystem::DrawCameras() {
    renderHooks.clear();
    // The hooks are gathered once for all cameras, so a behaviour enabled during drawing waits
    // until the next frame. One switched off meanwhile is caught by the IsLive checks below.
    EngineAccess::ForEachLive(kHookRender, [this](Behaviour& b) { renderHooks.push_back(&b); });

    orderedCameras.clear();
    for (const Ref<Camera>& ref : cameras) {
        if (Camera* c = ref.Get(); c && c->Draws()) orderedCameras.push_back(c);
    }
    // Depth order, keeping the order they became live among equals (an insertion
    // sort: a handful of cameras, and no allocation).
    for (size_t i = 1; i < orderedCameras.size(); ++i) {
        // The strict comparison keeps equal depths in order. Cameras A, B, C with depths 1, 0, 1
        // become B, A, C: B moves ahead of A, and C stops behind A because 1 > 1 is false.
        for (size_t j = i; j > 0 && orderedCameras[j - 1]->depth > orderedCameras[j]->depth; --j) {
            std::swap(orderedCameras[j - 1], orderedCameras[j]);
        }
    }

    for (Camera* camera : orderedCameras) {
        // An earlier camera's hooks may have switched this one off.
        if (!camera->Draws()) continue;
        const SceneObject* owner = &camera->Owner();
        for (Behaviour* b : renderHooks) {
            if (&b->Owner() == owner && b->IsLive()) b->OnPreRender();
        }
        // The camera's own OnPreRender hooks may have switched it off. Its OnPostRender hooks run
        // even then, so whatever they put back is still restored.
        if (camera->Draws()) {
            drawList.Clear();
            if (backend->DrawsPictures()) {
                BuildDrawList(*camera, drawList, showDebugLines && !camera->targetTexture && camera == Camera::Main());
            }
            // The settings are copied here, after the pre-render hooks, so their changes count for
            // this camera. A backend that draws no pictures gets an empty list.
            backend->DrawCamera(*camera, RenderSettings::Current(), drawList);
        }
        for (Behaviour* b : renderHooks) {
            if (&b->Owner() == owner && b->IsLive()) b->OnPostRender();
        }
    }
}

void RenderSystem::BuildDrawList(const Camera& camera, DrawList& list, bool withDebugLines) {
    list.Clear();
    const Transform& eye = camera.GetTransform();
    const DrawView view{eye.Position(), eye.Right(), eye.Up()};
    for (const Ref<Renderer>& ref : renderers) {
        const Renderer* r = ref.Get();
        if (r && r->IsLive() && camera.Sees(r->Owner())) r->Draw(list, view);
    }
    for (const Ref<ParticleSystem>& ref : particleSystems) {
        const ParticleSystem* p = ref.Get();
        if (p && p->IsLive() && camera.Sees(p->Owner())) p->Draw(list, view);
    }
    if (!withDebugLines) return;
    DebugDraw::Fill(engine, debugLines);
    for (const DebugLine& line : debugLines) list.AddLine(line.from, line.to, line.color);
}

void RenderSystem::SceneBuilt(int index) {
    auto settings = RenderSettings::FromSceneBlock(SceneFiles::RenderSettingsOf(index));
    if (!settings) {
        Log::Error(SceneLabel(index) + ": " + settings.ErrorMessage() + "; the scene uses the default render settings");
    }
    // An error anywhere in the block gives the full defaults, never a partly read mix, and nothing
    // carries over from the previous scene.
    RenderSettings::Set(settings ? settings.Value() : RenderSettingsState{});
    RenderSettings::quality = RenderSettings::StoredQuality();
    // This takes the stored number itself, not the two-valued enum: a stored 2 reads as High just
    // as 1 does, but gives a 2048 shadow map instead of 1024.
    ApplyQuality(Prefs::GetInt("Graphics", 1));
}

// The clamp also keeps the shift count valid, since shifting by a negative amount is undefined.
int RenderSystem::ShadowMapSizeFor(int quality) { return 512 << std::clamp(quality, 0, 2); }

Result<std::string> RenderSystem::ScreenshotPath(std::string_view fileName, int superSize) const {
    if (auto named = ScreenCapture::CheckFileName(fileName); !named) return named.GetError();
    const std::string& folder = engine.Options().dataDir;
    if (folder.empty()) return Error{"there is no data folder to write screenshots into"};
    // The sizes are computed in long long because a large superSize could overflow int: 1920 x
    // 2,000,000 is 3,840,000,000. A superSize below 1 counts as 1.
    const long long scale = std::max(1, superSize);
    const long long width = frameWidth * scale, height = frameHeight * scale;
    if (width > ScreenCapture::kLargestSide || height > ScreenCapture::kLargestSide ||
        width * height > ScreenCapture::kLargestPixelCount) {
        return Error{"a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                     " pixels is larger than a screenshot may be (" + std::to_string(ScreenCapture::kLargestSide) +
                     " pixels a side, " + std::to_string(ScreenCapture::kLargestPixelCount) + " in all)"};
    }
    return folder + "/" + std::string(fileName);
}

Result<void> RenderSystem::RequestScreenshot(std::string_view fileName, int superSize) {
    // Checking here lets the caller learn of a bad request at once. The path is dropped because
    // WriteScreenshot checks again, against the frame size at that time.
    auto path = ScreenshotPath(fileName, superSize);
    if (!path) return path.GetError();
    screenshots.push_back({std::string(fileName), superSize});
    return Success();
}

Result<std::string> RenderSystem::WriteScreenshot(std::string_view fileName, int superSize) {
    auto path = ScreenshotPath(fileName, superSize);
    if (!path) return path.GetError();
    auto image = backend->ReadFrame(std::max(1, superSize));
    if (!image) return image.GetError();
    const FrameImage& frame = image.Value();
    if (frame.width < 1 || frame.height < 1) return Error{"the frame is empty"};
    // The pixels are three bytes each with no padding between rows, so a row 640 pixels wide is
    // 1920 bytes. stb returns 0 when the write fails.
    if (!stbi_write_png(path->c_str(), frame.width, frame.height, 3, frame.rgb.data(), frame.width * 3)) {
        return Error{"could not write " + path.Value()};
    }
    return path.Value();
}

}  // namespace hg
