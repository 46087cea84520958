/*
 * Records a frame as a list of camera passes and one colour for the whole screen. BeginFrame
 * resets both, DrawCamera appends a pass and may set the colour, and EndFrame copies the drawing
 * buffer to the finished one. ReadFrame uses the finished buffer alone, so between BeginFrame and
 * EndFrame it still gives the previous frame, while the passes are already those of the new one.
 */
#include "platform/render/NullRenderBackend.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"

namespace hg {

namespace {
// NaN has to be replaced before the clamp, which would let it through to the rounding. A value of
// 0.5 becomes 127.5 and rounds to 128.
uint8_t Channel(float value) {
    return static_cast<uint8_t>(std::lround(std::clamp(std::isfinite(value) ? value : 0.0f, 0.0f, 1.0f) * 255));
}

template <class T>
int CountSeen(const Camera& camera, const std::vector<Ref<T>>& list) {
    int seen = 0;
    for (const Ref<T>& ref : list) {
        const T* item = ref.Get();
        if (item && item->IsLive() && camera.Sees(item->Owner())) ++seen;
    }
    return seen;
}
}  // namespace

NullRenderBackend::NullRenderBackend(int screenWidth, int screenHeight) {
    finished.width = screenWidth;
    finished.height = screenHeight;
}

NullRenderBackend* NullRenderBackend::Current() {
    RenderSystem* system = RenderSystem::Current();
    return system ? dynamic_cast<NullRenderBackend*>(&system->Backend()) : nullptr;
}

void NullRenderBackend::BeginFrame(int width, int height) {
    passes.clear();
    drawing = Buffer{width, height};
    screenDrawn = false;
}

void NullRenderBackend::DrawCamera(const Camera& camera, const RenderSettingsState& settings, const DrawList&) {
    CameraPass pass;
    pass.camera = Ref<Camera>::FromId(camera.Id());
    if (camera.targetTexture) pass.target = camera.targetTexture.Id();
    pass.settings = settings;
    if (const RenderSystem* system = RenderSystem::Current()) {
        // Counted from the render system's own lists, since the draw list handed to this backend
        // is empty.
        pass.renderersSeen = CountSeen(camera, system->Renderers()) + CountSeen(camera, system->ParticleSystems());
    }
    // The first camera onto the screen clears it; later ones draw over it.
    if (pass.target.Empty() && !screenDrawn) {
        drawing.color = camera.clearColor;
        screenDrawn = true;
    }
    passes.push_back(pass);
}

void NullRenderBackend::EndFrame(const ScreenOverlayList&) { finished = drawing; }

Result<FrameImage> NullRenderBackend::ReadFrame(int superSize) {
    const int scale = std::max(1, superSize);
    FrameImage image;
    image.width = finished.width * scale;
    image.height = finished.height * scale;
    const uint8_t rgb[3] = {Channel(finished.color.r), Channel(finished.color.g), Channel(finished.color.b)};
    // Widened before multiplying so that a large picture does not overflow int. A 2 by 3 screen at
    // scale 2 gives 4 by 6 pixels, 72 bytes.
    image.rgb.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3);
    for (size_t i = 0; i < image.rgb.size(); i += 3) std::copy(rgb, rgb + 3, image.rgb.begin() + static_cast<std::ptrdiff_t>(i));
    return image;
}

}  // namespace hg
