#pragma once
// RenderBackend: what turns the render step into pictures. The render step drives
// every backend the same way, once a frame: BeginFrame; DrawCamera for each live
// camera in depth order, between that camera's OnPreRender and OnPostRender hooks;
// then, after the GUI pass, EndFrame. Headless, the null backend draws nothing and
// keeps what each camera would have drawn; the window's OpenGL backend draws.
//
// What a camera draws comes as its DrawList, filled by the render step from the
// renderers and particle systems the camera sees (Camera::Sees); it is lit by
// RenderSystem's live lights.
#include <cstdint>
#include <vector>

#include "platform/core/Result.h"
#include "platform/render/RenderSettings.h"

namespace hg {

class Camera;
class DrawList;
class ScreenOverlayList;

// A frame read back: RGB at 8 bits a channel, rows from the top.
struct FrameImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // width * height * 3 bytes
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    // False for a backend that draws no pictures: it is handed empty draw lists.
    virtual bool DrawsPictures() const = 0;
    // A new frame for a screen of `width` × `height` pixels.
    virtual void BeginFrame(int width, int height) = 0;
    // One camera's picture of `list`, into its target texture or onto the screen,
    // with the render settings in effect for it.
    virtual void DrawCamera(const Camera& camera, const RenderSettingsState& settings, const DrawList& list) = 0;
    // The canvases (Ui::DrawItems()), the GUI pass's draws (Gui::Records()) and then
    // `overlay` over the cameras' pictures; the frame is finished.
    virtual void EndFrame(const ScreenOverlayList& overlay) = 0;
    // The last finished frame at `superSize` (1 or more) times its size. Before the
    // first frame: a black picture of the screen's size then.
    virtual Result<FrameImage> ReadFrame(int superSize) = 0;
};

}  // namespace hg
