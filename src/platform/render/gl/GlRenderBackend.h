#pragma once
// GlRenderBackend: draws the game's frames with OpenGL 3.3 core (every shader kept
// to the OpenGL ES 3.0 subset, so a GLES 3 context runs the same sources), in the
// GL context current on the calling thread when it was made; every call needs that
// context current.
//
// Each frame is drawn into a picture of the frame's size: every camera in the
// order the render step hands them (into its render texture, or onto the frame
// within its viewport; the first camera onto a target clears it with its clear
// colour), then the canvases, the GUI pass's textures and the screen overlay
// over them. EndFrame shows the picture in the window (scaled
// to fit, keeping its shape) and then calls `present` (the window's buffer swap).
//
// What a camera draws is its draw list: meshes (primitives or glTF models; lit or
// unlit; coloured and textured; each skipped when its bounding sphere is outside the
// view) and the world layer, lit by the ambient colour and eight lights at most (up
// to two directional ones, then the point and spot lights nearest the camera), and
// fogged by the render settings it was handed.
#include <functional>
#include <memory>

#include "platform/core/Result.h"
#include "platform/render/RenderBackend.h"

namespace hg {

class GlRenderBackend final : public RenderBackend {
public:
    // Needs a current context of OpenGL 3.3 core or OpenGL ES 3.0; an error says what
    // is missing (shaders that do not compile, no default font).
    static Result<std::unique_ptr<GlRenderBackend>> Create(std::function<void()> present = {});
    ~GlRenderBackend() override;

    bool DrawsPictures() const override { return true; }
    void BeginFrame(int width, int height) override;
    void DrawCamera(const Camera& camera, const RenderSettingsState& settings, const DrawList& list) override;
    void EndFrame(const ScreenOverlayList& overlay) override;
    // At a superSize above 1 the frame's cameras and screen layer are drawn again into
    // a picture that many times larger, from the scene as it is now.
    Result<FrameImage> ReadFrame(int superSize) override;

    // The size of the window's drawing surface in pixels, where EndFrame shows the frame.
    void SetWindowSize(int width, int height);

    // The developer view's frame-time line in the window's corner (not part of screenshots).
    bool showFrameTimes = false;

    struct FrameTimes {
        float frameMilliseconds = 0;  // between the ends of frames, averaged over the last second
        float drawMilliseconds = 0;   // from BeginFrame to the end of EndFrame, the same way
    };
    FrameTimes Times() const;

private:
    GlRenderBackend();
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace hg
