/*
 * Steps to the next hint index before waiting, in order or by a random draw, and writes that hint
 * into the label three seconds later.
 */
#include "screens/hintLoading.h"

#include "platform/ui/UILabel.h"

namespace hg {

Routine hintLoading::ShowHints() {
    if (isLinear) {
        ++hintsIndex;
    } else {
        hintsIndex = Random::Range(0, static_cast<int>(hints.size()));
    }
    // On a frozen screen game time stands still, so the wait falls back to real time.
    if (Time::TimeScale() == 0) {
        co_await Wait::RealSeconds(3);
    } else {
        co_await Wait::Seconds(3);
    }
    // With three hints in order, index 2 steps to 3, fails this check and becomes -1, so that run
    // leaves the text alone and the next one starts at hint 0.
    if (hintsIndex >= 0 && hintsIndex < static_cast<int>(hints.size())) {
        if (hint_text) {
            if (auto* label = hint_text->Get<UILabel>()) label->text = hints[hintsIndex];
        }
    } else {
        hintsIndex = -1;
    }
}

void hintLoading::Describe(TypeInfo<hintLoading>& t) {
    t.base<Behaviour>()
        .field("hints", &hintLoading::hints)
        .field("hint_text", &hintLoading::hint_text)
        .field("hintsIndex", &hintLoading::hintsIndex)
        .field("isLinear", &hintLoading::isLinear)
        .routine("ShowHints", &hintLoading::ShowHints);
}
HG_REGISTER_TYPE(hintLoading)

}  // namespace hg
