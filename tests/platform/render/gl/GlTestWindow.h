#pragma once
// GlTestWindow: a hidden SDL window with a GL 3.3 core context for one test, and the
// game's GL backend installed in the test's engine. Tests that need it skip when no
// display or no GL context is to be had:
//
//     GlTestWindow window(320, 180);
//     if (!window.Ready()) GTEST_SKIP() << window.Why();
#include <SDL.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/gl/GlRenderBackend.h"

namespace hg::test {

class GlTestWindow {
public:
    enum class Api { DesktopCore33, Es30 };
    GlTestWindow(int width, int height, Api api = Api::DesktopCore33) : previousScreen(Input::ScreenSize()) {
        // The test programs run with SDL's dummy video driver in the environment; these
        // tests want the real one.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            why = std::string("no display: ") + SDL_GetError();
            return;
        }
        video = true;
        const bool es = api == Api::Es30;
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
        window = SDL_CreateWindow("test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window) context = SDL_GL_CreateContext(window);
        if (!context) {
            why = std::string(es ? "no OpenGL ES 3.0 context: " : "no OpenGL 3.3 context: ") + SDL_GetError();
            return;
        }
        SDL_GL_MakeCurrent(window, context);
        Input::SetScreenSize(Vec2(static_cast<float>(width), static_cast<float>(height)));
    }
    ~GlTestWindow() {
        if (RenderSystem* system = RenderSystem::Current(); system && installed) system->SetBackend(nullptr);
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        Input::SetScreenSize(previousScreen);
    }
    GlTestWindow(const GlTestWindow&) = delete;
    GlTestWindow& operator=(const GlTestWindow&) = delete;

    bool Ready() const { return context != nullptr; }
    const std::string& Why() const { return why; }

    // Installs a new GL backend in the running engine's render system; `present`
    // runs where the window's buffer swap would.
    GlRenderBackend& Install(std::function<void()> present = {}) {
        auto made = GlRenderBackend::Create(std::move(present));
        if (!made) throw std::runtime_error(made.ErrorMessage());
        GlRenderBackend& backend = *made.Value();
        RenderSystem::Current()->SetBackend(std::move(made.Value()));
        installed = true;
        return backend;
    }

private:
    Vec2 previousScreen;
    bool video = false;
    bool installed = false;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::string why;
};

// A pixel of a frame read back, as 0..1 colour.
inline Color PixelAt(const FrameImage& image, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 3;
    return {image.rgb[i] / 255.0f, image.rgb[i + 1] / 255.0f, image.rgb[i + 2] / 255.0f, 1};
}

}  // namespace hg::test
