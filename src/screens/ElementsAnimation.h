#pragma once
// Plays the element tweens of a panel one after another, in real time so it also runs
// on frozen screens, with the element's event lists around each; DisableTweens plays
// them back in reverse.
#include <vector>

#include "platform/core/Core.h"

namespace hg {

class ElementsAnimation : public Behaviour {
public:
    struct Elements {
        enum class Tween { None = 0, Position = 1, Scale = 2, Rotation = 3 };
        using EventsBeforeAnimation = EventList;
        using EventsAfterAnimation = EventList;

        Ref<SceneObject> ui;              // carries the element tween named by `tween`
        float animationStartDelay = 0;    // seconds of real time before the tween starts (or reverses)
        float animationEndDelay = 0;      // seconds of real time after it started, before the next element
        Tween tween = Tween::None;
        EventsBeforeAnimation eventsBeforeAnimation;  // when the element's turn begins
        EventsAfterAnimation eventsAfterAnimation;    // after the end delay

        static void Describe(TypeInfo<Elements>& t);
    };

    std::vector<Elements> UiElements;  // in play order

    void EnableTweens();   // starts StartTweens
    void DisableTweens();  // starts ResetTweens

    static void Describe(TypeInfo<ElementsAnimation>& t);

private:
    Routine StartTweens();
    Routine ResetTweens();
};

HG_ENUM_NAMES(ElementsAnimation::Elements::Tween, {"None", 0}, {"Position", 1}, {"Scale", 2}, {"Rotation", 3})

}  // namespace hg
