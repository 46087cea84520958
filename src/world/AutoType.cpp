/*
 * Reveals a text by appending whole UTF-8 characters to the label with a wait after each. OnEnable
 * empties the label before it starts PlayText, which itself only appends.
 */
#include "world/AutoType.h"

#include <algorithm>

#include "platform/ui/UILabel.h"

namespace hg {

namespace {
constexpr float kLetterSeconds = 0.03f;

// The length of the UTF-8 character that starts with `lead`; a stray byte counts as one.
size_t CharacterLength(unsigned char lead) {
    // Tested from the largest down, since a lead of 0xF0 would pass the lower tests too; 0xC3
    // gives 2.
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}
}  // namespace

void AutoType::OnEnable() {
    if (auto* label = Get<UILabel>()) label->text.clear();
    StartRoutine("PlayText");
}

Routine AutoType::PlayText() {
    // A copy, so changing the story during a wait cannot upset the offsets.
    const std::string page = story;
    if (auto* label = Get<UILabel>()) label->text.reserve(label->text.size() + page.size());
    for (size_t at = 0; at < page.size();) {
        // Clamped to the bytes left, for a text that ends inside a character.
        const size_t length = std::min(CharacterLength(static_cast<unsigned char>(page[at])), page.size() - at);
        if (auto* label = Get<UILabel>()) label->text.append(page, at, length);
        at += length;
        co_await Wait::Seconds(kLetterSeconds);
    }
}

void AutoType::Describe(TypeInfo<AutoType>& t) {
    t.base<Behaviour>().field("story", &AutoType::story).routine("PlayText", &AutoType::PlayText);
}
HG_REGISTER_TYPE(AutoType)

}  // namespace hg
