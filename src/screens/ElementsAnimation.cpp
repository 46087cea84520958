/*
 * Walks the element list in a routine, one element at a time: events, start delay, forward tween,
 * end delay, events. Both public methods only start a routine, so the tweens play out over later
 * frames. The reverse pass takes the list in the same first-to-last order, but uses the start
 * delays alone and invokes no events.
 */
#include "screens/ElementsAnimation.h"

#include "platform/ui/TweenPosition.h"
#include "platform/ui/TweenRotation.h"
#include "platform/ui/TweenScale.h"

namespace hg {

namespace {
using Kind = ElementsAnimation::Elements::Tween;

// Maps the element's kind to the tween component on its object. Null means there is nothing to
// play (no object, kind None, or no such component); the routines then skip the play but still
// wait the delays.
hg::Tween* ElementTween(const ElementsAnimation::Elements& element) {
    if (!element.ui) return nullptr;
    switch (element.tween) {
        case Kind::Position: return element.ui->Get<TweenPosition>();
        case Kind::Scale: return element.ui->Get<TweenScale>();
        case Kind::Rotation: return element.ui->Get<TweenRotation>();
        case Kind::None: break;
    }
    return nullptr;
}
}  // namespace

void ElementsAnimation::EnableTweens() { StartRoutine("StartTweens"); }

void ElementsAnimation::DisableTweens() { StartRoutine("ResetTweens"); }

// Elements are read by index after every wait: content may change the list meanwhile.
Routine ElementsAnimation::StartTweens() {
    for (size_t i = 0; i < UiElements.size(); ++i) {
        UiElements[i].eventsBeforeAnimation.Invoke();
        // The handlers just invoked may have shortened the list, so the index is checked before it
        // is used again.
        if (i >= UiElements.size()) break;
        co_await Wait::RealSeconds(UiElements[i].animationStartDelay);
        if (i >= UiElements.size()) break;
        // Does not wait for the tween to finish; the end delay alone sets when the next turn
        // begins. With a start delay of 0.5 and an end delay of 1, the next element's turn comes
        // 1.5 s after this one's.
        if (hg::Tween* tween = ElementTween(UiElements[i])) tween->PlayForward();
        co_await Wait::RealSeconds(UiElements[i].animationEndDelay);
        if (i >= UiElements.size()) break;
        UiElements[i].eventsAfterAnimation.Invoke();
    }
}

Routine ElementsAnimation::ResetTweens() {
    for (size_t i = 0; i < UiElements.size(); ++i) {
        // The delays add up along the list: start delays of 0.2 and 0.3 reverse the second element
        // about 0.5 s after the routine starts.
        co_await Wait::RealSeconds(UiElements[i].animationStartDelay);
        if (i >= UiElements.size()) break;
        if (hg::Tween* tween = ElementTween(UiElements[i])) tween->PlayReverse();
    }
}

void ElementsAnimation::Elements::Describe(TypeInfo<Elements>& t) {
    t.field("ui", &Elements::ui)
        .field("animationStartDelay", &Elements::animationStartDelay)
        .field("animationEndDelay", &Elements::animationEndDelay)
        .field("tween", &Elements::tween)
        .field("eventsBeforeAnimation", &Elements::eventsBeforeAnimation)
        .field("eventsAfterAnimation", &Elements::eventsAfterAnimation);
}

void ElementsAnimation::Describe(TypeInfo<ElementsAnimation>& t) {
    t.base<Behaviour>()
        .field("UiElements", &ElementsAnimation::UiElements)
        .method("EnableTweens", &ElementsAnimation::EnableTweens)
        .method("DisableTweens", &ElementsAnimation::DisableTweens)
        .routine("StartTweens", &ElementsAnimation::StartTweens)
        .routine("ResetTweens", &ElementsAnimation::ResetTweens);
}

HG_REGISTER_TYPE(ElementsAnimation)

}  // namespace hg
