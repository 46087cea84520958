/*
 * Checks that gamepad buttons arriving as SDL events read as ordinary keys. For each button the
 * key is looked up by name, then a press and a release are sent, with BeginFrame after each
 * because that is when queued events take effect.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "platform/input/Input.h"

namespace hg {
namespace {

SDL_Event Button(Uint32 type, SDL_GameControllerButton button) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.button = static_cast<Uint8>(button);
    return e;
}

TEST(GamepadButtons, ReadAsKeysByTheirNames) {
    struct Case {
        SDL_GameControllerButton button;
        const char* name;
    };
    // The back button shares the key Escape, so code that listens for Escape serves both.
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_A, "GamepadA"}, {SDL_CONTROLLER_BUTTON_Y, "GamepadY"},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "GamepadRightShoulder"},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "GamepadDPadLeft"}, {SDL_CONTROLLER_BUTTON_BACK, "Escape"},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, "GamepadLeftStick"}, {SDL_CONTROLLER_BUTTON_RIGHTSTICK, "GamepadRightStick"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Input::Reset();
        const auto key = Input::KeyFromName(c.name);
        // Stops the test here on an unknown name, since the key is dereferenced from now on.
        ASSERT_TRUE(key);
        EXPECT_EQ(Input::KeyName(*key), c.name);
        auto down = Button(SDL_CONTROLLERBUTTONDOWN, c.button);
        Input::HandleSdlEvent(&down);
        Input::BeginFrame();
        EXPECT_TRUE(Input::GetKeyDown(*key));
        auto up = Button(SDL_CONTROLLERBUTTONUP, c.button);
        Input::HandleSdlEvent(&up);
        Input::BeginFrame();
        EXPECT_TRUE(Input::GetKeyUp(*key));
        EXPECT_FALSE(Input::GetKey(*key));
    }
    // Input is static, so the last case would otherwise leave its state to later tests.
    Input::Reset();
}

}  // namespace
}  // namespace hg
