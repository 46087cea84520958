#pragma once
// RenderBackend: what turns the render step into pictures. The render step drives
// every backend the same way, once a frame: BeginFrame; DrawCamera for each live
// camera in depth order, between that camera's OnPreRender and OnPostRender hooks;
// then, after the GUI pass, EndFrame. Headless, the null backend draws nothing and
// keeps what each camera would have drawn; the window's OpenGL backend draws.
//
// What a camera draws is in RenderSystem's lists of live renderers, particle
// systems and lights, each shown by the cameras that see its object's layer
// (Camera::Sees).
#include <cstdint>
#include <vector>

#include "platform/core/Result.h"
#include "platform/render/RenderSettings.h"

namespace hg {

class Camera;

// A frame read back: RGB at 8 bits a channel, rows from the top.
struct FrameImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // width * height * 3 bytes
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    // A new frame for a screen of `width` × `height` pixels.
    virtual void BeginFrame(int width, int height) = 0;
    // One camera's picture, into its target texture or onto the screen, with the
    // render settings in effect for it.
    virtual void DrawCamera(const Camera& camera, const RenderSettingsState& settings) = 0;
    // The canvases (Ui::DrawItems()) and the GUI pass's draws (Gui::Records()) over
    // the cameras' pictures; the frame is finished.
    virtual void EndFrame() = 0;
    // The last finished frame at `superSize` (1 or more) times its size. Before the
    // first frame: a black picture of the screen's size then.
    virtual Result<FrameImage> ReadFrame(int superSize) = 0;
};

}  // namespace hg
