// The desktop window a launch that is not headless plays in: the window module's
// part in the frame loop.
//
// - One window for the process (a restart keeps it), opened at the first launch
//   with a window: at the size `--window` gave (EngineOptions::windowWidth/Height),
//   else 1024 x 576. The size a scene asks for through Screen::SetResolution is
//   honoured by resizing the window (a full-screen request too: on desktop it
//   becomes a window of that size) unless `--window` fixed the size. The frame
//   takes the size of the window's drawing surface; F11 switches full screen.
// - Frame step 1 pumps SDL's events (before the input module applies them): every
//   event goes to Input::HandleSdlEvent; closing the window quits; losing focus,
//   minimising or going to the background pauses the engine until it comes back.
// - F2 shows the developer view's lines (collider outlines, the navigation mesh and
//   agent paths) over the main camera's picture; F3 shows frame times.
// - Frames are drawn by GlRenderBackend, installed in the render system; the buffer
//   swap waits for the display's refresh (vsync) where the system offers it.
// - Without a display, or without OpenGL 3.3 (or GLES 3.0), nothing opens and the
//   launch plays headless (Application::HasWindow() is false).
#include <SDL.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Subsystem.h"
#include "platform/input/Display.h"
#include "platform/input/Input.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"
#include "platform/render/gl/GlRenderBackend.h"

namespace hg {
namespace {

constexpr int kDefaultWidth = 1024;
constexpr int kDefaultHeight = 576;

// The process's window and GL context; they outlive launches.
class WindowHost {
public:
    ~WindowHost() { Close(); }

    bool Open(int width, int height) {
        if (window) return true;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
            Log::Warning(std::string("no window: SDL video does not start (") + SDL_GetError() + ")");
            return false;
        }
        videoStarted = true;
        // SDL's display-less drivers have no screen to show a window on.
        const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if (driver == "dummy" || driver == "offscreen") {
            Log::Warning("no window: SDL video runs without a display (driver \"" + driver + "\")");
            Close();
            return false;
        }
        // Desktop OpenGL 3.3 core first, then OpenGL ES 3.0; the shaders suit both.
        const int profiles[2][3] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3}, {SDL_GL_CONTEXT_PROFILE_ES, 3, 0}};
        std::string failures;
        for (const auto& profile : profiles) {
            SDL_GL_ResetAttributes();
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile[0]);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, profile[1]);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, profile[2]);
            SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
            SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
            window = SDL_CreateWindow("Hearthguard", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                      SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
            if (window) context = SDL_GL_CreateContext(window);
            if (context) break;
            failures += std::string(failures.empty() ? "" : "; ") + SDL_GetError();
            if (window) SDL_DestroyWindow(window);
            window = nullptr;
        }
        if (!context) {
            Log::Warning("no window: no OpenGL 3.3 or OpenGL ES 3.0 context (" + failures + ")");
            Close();
            return false;
        }
        SDL_GL_MakeCurrent(window, context);
        if (SDL_GL_SetSwapInterval(1) != 0) Log::Info("no vsync here; frames are paced by the clock");
        return true;
    }

    void Close() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        context = nullptr;
        window = nullptr;
        if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
        videoStarted = false;
    }

    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;

private:
    bool videoStarted = false;
};

WindowHost& Host() {
    static WindowHost host;
    return host;
}

class GameWindow final : public Subsystem {
public:
    explicit GameWindow(Engine& engine) : engine(engine) {
        const EngineOptions& o = engine.Options();
        if (o.headless) return;
        fixedSize = o.windowWidth > 0 && o.windowHeight > 0;
        const bool opened = Host().Open(fixedSize ? o.windowWidth : kDefaultWidth, fixedSize ? o.windowHeight : kDefaultHeight);
        if (!opened) return;
        window = Host().window;
        if (fixedSize) SDL_SetWindowSize(window, o.windowWidth, o.windowHeight);
        honoured = Screen::Requested();
        ReadSize();
    }

    void PollInput() override {
        if (!window) return;
        InstallBackend();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            Handle(e);
            Input::HandleSdlEvent(&e);
        }
        HonourResolution();
    }

    void Render() override {
        if (GlRenderBackend* installed = Installed()) installed->SetWindowSize(drawableWidth, drawableHeight);
    }

    void SceneLoaded() override {
        if (!window) return;
        InstallBackend();
        HonourResolution();
    }

private:
    // The backend this window installed, while the render system still uses it.
    GlRenderBackend* Installed() const {
        RenderSystem* render = RenderSystem::Current();
        return backend && render && &render->Backend() == backend ? backend : nullptr;
    }

    void InstallBackend() {
        if (backend || !window) return;
        RenderSystem* render = RenderSystem::Current();
        if (!render) return;
        SDL_Window* target = window;
        auto made = GlRenderBackend::Create([target] { SDL_GL_SwapWindow(target); });
        if (!made) {
            Log::Error("the window cannot draw (" + made.ErrorMessage() + "); playing headless");
            Host().Close();
            window = nullptr;
            return;
        }
        backend = made.Value().get();
        backend->SetWindowSize(drawableWidth, drawableHeight);
        render->SetBackend(std::move(made.Value()));
    }

    void Handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT: engine.RequestQuit(); break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED: ReadSize(); break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN: engine.SetPaused(true); break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN: engine.SetPaused(false); break;
                    default: break;
                }
                break;
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND: engine.SetPaused(true); break;
            case SDL_APP_WILLENTERFOREGROUND:
            case SDL_APP_DIDENTERFOREGROUND: engine.SetPaused(false); break;
            case SDL_KEYDOWN:
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_F11) ToggleFullScreen();
                if (GlRenderBackend* installed = Installed()) {
                    RenderSystem& render = *RenderSystem::Current();
                    if (e.key.keysym.sym == SDLK_F2) render.showDebugLines = !render.showDebugLines;
                    if (e.key.keysym.sym == SDLK_F3) installed->showFrameTimes = !installed->showFrameTimes;
                }
                break;
            default: break;
        }
    }

    void ToggleFullScreen() {
        const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            Log::Warning(std::string("full screen could not be switched: ") + SDL_GetError());
        }
        ReadSize();
    }

    // A scene's request for a new size resizes the window, unless the command line fixed it.
    void HonourResolution() {
        const Screen::Resolution wanted = Screen::Requested();
        if (wanted.width == honoured.width && wanted.height == honoured.height) return;
        honoured = wanted;
        if (fixedSize || Display::SizeFixed() || wanted.width <= 0 || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP)) return;
        SDL_SetWindowSize(window, wanted.width, wanted.height);
        ReadSize();
    }

    void ReadSize() {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
        if (drawableWidth <= 0 || drawableHeight <= 0) return;
        Input::SetScreenSize(Vec2(static_cast<float>(drawableWidth), static_cast<float>(drawableHeight)),
                             w > 0 ? static_cast<float>(drawableWidth) / static_cast<float>(w) : 1.0f);
    }

    Engine& engine;
    SDL_Window* window = nullptr;
    GlRenderBackend* backend = nullptr;  // owned by the render system
    bool fixedSize = false;
    Screen::Resolution honoured;
    int drawableWidth = 0, drawableHeight = 0;
};

}  // namespace

HG_REGISTER_SUBSYSTEM(GameWindow)

}  // namespace hg
