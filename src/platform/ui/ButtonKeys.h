#pragma once
// ButtonKeys: a keyboard key and a gamepad button that work the UIButton on the same
// object as a finger would: going down presses it, coming up releases it and taps it.
// Keys are named as Input::KeyFromName reads them ("F", "Digit1", "GamepadX"); an
// empty name is no key. Nothing happens while the object is inactive.
#include <optional>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/input/Input.h"

namespace hg {

class ButtonKeys final : public Behaviour {
public:
    std::string key;
    std::string gamepadButton;

    void OnCreate() override;
    void OnFrame() override;
    void OnDisable() override;

    static void Describe(TypeInfo<ButtonKeys>& t);

private:
    std::optional<Key> Resolve(const std::string& name) const;
    std::optional<Key> keyboard;
    std::optional<Key> gamepad;
    bool held = false;  // this component pressed the button and has not released it
};

}  // namespace hg
