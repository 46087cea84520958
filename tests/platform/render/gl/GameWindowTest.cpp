// The game's window: a launch that is not headless opens it, draws with the GL
// backend, honours the scene's resolution and pauses while the window is away.
#include <SDL.h>
#include <gtest/gtest.h>

#include "SceneTestContext.h"
#include "platform/app/Application.h"
#include "platform/core/Core.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"
#include "platform/render/gl/GlRenderBackend.h"

namespace hg::test {
namespace {

// A width and height of 0 ask for no particular size, which leaves the scene's own resolution in
// force; any other size wins over it.
EngineOptions Windowed(int width = 0, int height = 0) {
    // The override priority beats a video driver named in the environment, which a plain hint
    // would not.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
    EngineOptions o;
    o.contentDir = HG_CONTENT_DIR;
    o.dataDir = MakeTempDir();
    o.headless = false;
    o.windowWidth = width;
    o.windowHeight = height;
    return o;
}

void Push(Uint8 windowEvent) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = windowEvent;
    // The event only joins SDL's queue here; the frames run afterwards have to pick it up.
    SDL_PushEvent(&e);
}

TEST(GameWindow, OpensDrawsWithGlAndHonoursTheScenesResolution) {
    SceneTestContext s(Windowed());
    if (!Application::HasWindow()) GTEST_SKIP() << "no display or no OpenGL 3.3 here";
    s.Frames(1);
    // The pointer form of dynamic_cast gives null for any other kind of backend, so this proves
    // the GL one is in use.
    EXPECT_NE(dynamic_cast<GlRenderBackend*>(&RenderSystem::Current()->Backend()), nullptr);
    Screen::SetResolution(640, 360, true);
    s.Frames(3);
    EXPECT_EQ(Screen::Width(), 640);
    EXPECT_EQ(Screen::Height(), 360);
    auto frame = RenderSystem::Current()->Backend().ReadFrame(1);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->width, 640);
}

TEST(GameWindow, TheCommandLinesSizeWinsOverTheScenes) {
    SceneTestContext s(Windowed(500, 300));
    if (!Application::HasWindow()) GTEST_SKIP() << "no display or no OpenGL 3.3 here";
    Screen::SetResolution(1200, 720, true);
    s.Frames(3);
    EXPECT_EQ(Screen::Width(), 500);
    EXPECT_EQ(Screen::Height(), 300);
}

TEST(GameWindow, LosingFocusPausesTheGameUntilItComesBack) {
    SceneTestContext s(Windowed());
    if (!Application::HasWindow()) GTEST_SKIP() << "no display or no OpenGL 3.3 here";
    s.Frames(1);
    const double before = Time::GameTime();
    Push(SDL_WINDOWEVENT_FOCUS_LOST);
    s.Frames(10);
    EXPECT_TRUE(s.GetEngine().Paused());
    // Game time may move by one frame at most after the focus is lost; ten running frames at 60 a
    // second would add about 0.167.
    EXPECT_NEAR(Time::GameTime(), before, 1.0 / 60 + 1e-6);
    Push(SDL_WINDOWEVENT_FOCUS_GAINED);
    s.Frames(10);
    EXPECT_FALSE(s.GetEngine().Paused());
    // The 0.1 is less than ten frames' worth, leaving room for a few frames lost while resuming.
    EXPECT_GT(Time::GameTime(), before + 0.1);
}

}  // namespace
}  // namespace hg::test
