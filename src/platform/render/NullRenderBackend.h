#pragma once
// NullRenderBackend: the headless backend. It draws nothing; it keeps, for the
// latest frame, what each camera would have drawn and with which render settings,
// and its frame buffer holds the clear colour of the first camera drawn onto the
// screen (black when none was), so a screenshot reads back as a real picture.
#include <vector>

#include "platform/core/Object.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderBackend.h"

namespace hg {

// What one camera would have drawn.
struct CameraPass {
    Ref<Camera> camera;
    ObjectId target;               // its render texture; empty for the screen
    RenderSettingsState settings;  // in effect while it drew
    int renderersSeen = 0;         // live renderers and particle systems on layers it sees
};

class NullRenderBackend final : public RenderBackend {
public:
    NullRenderBackend(int screenWidth, int screenHeight);

    bool DrawsPictures() const override { return false; }
    void BeginFrame(int width, int height) override;
    void DrawCamera(const Camera& camera, const RenderSettingsState& settings, const DrawList& list) override;
    void EndFrame(const ScreenOverlayList& overlay) override;
    Result<FrameImage> ReadFrame(int superSize) override;

    // The camera passes of the latest frame, in the order drawn.
    const std::vector<CameraPass>& Passes() const { return passes; }
    // The running engine's null backend, or nullptr (no engine, or another backend).
    static NullRenderBackend* Current();

private:
    struct Buffer {
        int width = 0;
        int height = 0;
        Color color{0, 0, 0, 1};
    };
    std::vector<CameraPass> passes;
    Buffer drawing;
    Buffer finished;
    bool screenDrawn = false;
};

}  // namespace hg
