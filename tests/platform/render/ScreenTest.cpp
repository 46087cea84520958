#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "platform/input/Display.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"

namespace hg::test {
namespace {

// Headless, a scene's resolution request sizes the frame as a phone's would, unless
// the display's shape was fixed (a phone's screen does not change shape): then the
// request is noted and the frame keeps the display's size.
TEST(Screen, AResolutionRequestSizesTheFrameUnlessTheDisplayIsFixed) {
    SceneTestContext s;
    Screen::SetResolution(1200, 720, true);
    EXPECT_EQ(Input::ScreenSize(), Vec2(1200, 720));
    ASSERT_TRUE(Display::Apply("1600x720 density 1.75").empty());
    Screen::SetResolution(1024, 576, true);
    EXPECT_EQ(Input::ScreenSize(), Vec2(1600, 720));
    EXPECT_EQ(Screen::Requested().width, 1024);
    Display::Reset();
    Screen::SetResolution(1024, 576, true);
    EXPECT_EQ(Input::ScreenSize(), Vec2(1024, 576));
}

}  // namespace
}  // namespace hg::test
