/*
 * Presses a button through injected key and gamepad events and checks which of its press, tap and
 * release lists ran. Each list switches on a marker object that starts inactive, and nothing
 * switches it off again, so the markers show all that has happened since the scene was built.
 * Injected input is followed by at least one frame before a result is read.
 */
#include <gtest/gtest.h>

#include <string>

#include "SceneTestContext.h"
#include "platform/input/Input.h"
#include "platform/ui/ButtonKeys.h"
#include "platform/ui/UIButton.h"

namespace hg {
namespace {

// A button whose press, tap and release each switch on a marker object.
struct KeyedButton {
    explicit KeyedButton(SceneTestContext& s) {
        // The loop goes over the addresses of the members, so each new marker is stored in the
        // member itself.
        for (SceneObject** marker : {&pressed, &tapped, &released}) {
            *marker = &s.Object("Marker");
            (*marker)->SetActive(false);
        }
        SceneObject& o = s.Object("FireButton");
        // The object stays inactive until its lists and key names are set, so it first becomes
        // active fully configured.
        o.SetActive(false);
        button = &o.Add<UIButton>();
        button->onPress.Add({pressed->Id(), "", "SetActive", Value(true)});
        button->onTap.Add({tapped->Id(), "", "SetActive", Value(true)});
        button->onRelease.Add({released->Id(), "", "SetActive", Value(true)});
        keys = &o.Add<ButtonKeys>();
        keys->key = "R";
        keys->gamepadButton = "GamepadRightShoulder";
        o.SetActive(true);
    }
    // The words come in a fixed order whatever order the events ran in, so this shows which events
    // happened, not their sequence.
    std::string Seen() const {
        return std::string(pressed->ActiveSelf() ? "press " : "") + (tapped->ActiveSelf() ? "tap " : "") +
               (released->ActiveSelf() ? "release" : "");
    }
    SceneObject* pressed = nullptr;
    SceneObject* tapped = nullptr;
    SceneObject* released = nullptr;
    UIButton* button = nullptr;
    ButtonKeys* keys = nullptr;
};

TEST(ButtonKeys, TheKeyOrTheGamepadButtonPressesOnTheWayDownAndTapsAndReleasesOnTheWayUp) {
    for (const Key key : {Key::R, Key::GamepadRightShoulder}) {
        SCOPED_TRACE(std::string(Input::KeyName(key)));
        SceneTestContext s;
        KeyedButton b(s);
        s.Frames(1);
        Input::InjectKey(key, true);
        // The second frame shows that holding the key does not produce a tap or release.
        s.Frames(2);
        EXPECT_EQ(b.Seen(), "press ");
        EXPECT_TRUE(b.button->IsPressed());
        Input::InjectKey(key, false);
        s.Frames(1);
        EXPECT_EQ(b.Seen(), "press tap release");
        EXPECT_FALSE(b.button->IsPressed());
    }
}

TEST(ButtonKeys, ANonInteractableOrHiddenButtonIgnoresItsKey) {
    for (const bool hidden : {false, true}) {
        SceneTestContext s;
        KeyedButton b(s);
        s.Frames(1);
        // Hiding deactivates the whole object, while the other case only clears the button's flag
        // and leaves the object active.
        if (hidden) {
            b.button->Owner().SetActive(false);
        } else {
            b.button->interactable = false;
        }
        Input::InjectKey(Key::R, true);
        s.Frames(1);
        Input::InjectKey(Key::R, false);
        s.Frames(1);
        EXPECT_EQ(b.Seen(), "");
    }
}

TEST(ButtonKeys, HidingTheButtonWhileTheKeyIsHeldEndsThePressWithoutATap) {
    SceneTestContext s;
    KeyedButton b(s);
    s.Frames(1);
    Input::InjectKey(Key::R, true);
    s.Frames(1);
    b.button->Owner().SetActive(false);
    s.Frames(1);
    // The button is active again before the key goes up, so that late release must not be taken as
    // the end of the old press.
    b.button->Owner().SetActive(true);
    Input::InjectKey(Key::R, false);
    s.Frames(1);
    EXPECT_EQ(b.Seen(), "press ");
    Input::InjectKey(Key::R, true);
    s.Frames(1);
    Input::InjectKey(Key::R, false);
    s.Frames(1);
    // The press marker was already on, so it is the tap and release that prove the second press
    // worked.
    EXPECT_EQ(b.Seen(), "press tap release");
}

}  // namespace
}  // namespace hg
