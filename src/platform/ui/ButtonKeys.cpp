/*
 * Turns key and gamepad edges into direct calls on the UIButton of the same object, without going
 * through a hit test. The two names are looked up once in OnCreate, so changing the strings later
 * has no effect, and held links a release to the press made here.
 */
#include "platform/ui/ButtonKeys.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/UIButton.h"

namespace hg {

namespace {
constexpr int kKeyPointer = -2;  // clear of the mouse (-1) and fingers (0 up)

bool Went(const std::optional<Key>& key, bool (*test)(Key)) { return key && test(*key); }
}  // namespace

std::optional<Key> ButtonKeys::Resolve(const std::string& name) const {
    if (name.empty()) return std::nullopt;
    std::optional<Key> found = Input::KeyFromName(name);
    if (!found) Log::Error("ButtonKeys on \"" + Owner().Name() + "\": no key named \"" + name + "\"");
    return found;
}

void ButtonKeys::OnCreate() {
    keyboard = Resolve(key);
    gamepad = Resolve(gamepadButton);
}

void ButtonKeys::OnFrame() {
    UIButton* button = Get<UIButton>();
    if (!button) return;
    PointerEventData data;
    data.pointerId = kKeyPointer;
    // Either input starts the press and either ends it: with both down, the first to come up
    // releases and taps.
    if (!held && (Went(keyboard, Input::GetKeyDown) || Went(gamepad, Input::GetKeyDown))) {
        // If the button is not interactable, held stays false and the key coming up gives no
        // release or tap.
        held = button->IsInteractable();
        button->OnPointerDown(data);
    } else if (held && (Went(keyboard, Input::GetKeyUp) || Went(gamepad, Input::GetKeyUp))) {
        held = false;
        button->OnPointerUp(data);
        button->OnTap(data);
    }
}

// As with a finger, hiding the button ends the press without a release.
void ButtonKeys::OnDisable() { held = false; }

void ButtonKeys::Describe(TypeInfo<ButtonKeys>& t) {
    t.base<Behaviour>().field("key", &ButtonKeys::key).field("gamepadButton", &ButtonKeys::gamepadButton);
}
HG_REGISTER_TYPE(ButtonKeys)

}  // namespace hg
