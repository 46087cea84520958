#pragma once
// Tween: the base of the element tweens (TweenPosition, TweenScale, TweenRotation).
// A tween moves one property of its own object's transform from a start value to an
// end value over `duration`, shaped by `ease`.
//
// A tween runs while it is enabled: enabling it starts it (after `delay`), and a Once
// tween disables itself on arrival and then runs onFinished. PlayForward / PlayReverse
// go on from where the tween stands toward the end / the start. Game-time tweens stand
// still while the time scale is 0; ignoreTimeScale tweens run in real time.
// A tween reads its fields each time it starts (enabled, played or reset), so a
// change to them while it runs shows from its next start.
#include "platform/core/Behaviour.h"
#include "platform/core/Transform.h"
#include "platform/core/EventList.h"
#include "platform/core/TypeRegistry.h"

namespace hg {

enum class Ease { Linear = 0, EaseIn = 1, EaseOut = 2, EaseInOut = 3, BackOut = 4, BounceOut = 5 };
enum class TweenStyle { Once = 0, Loop = 1, PingPong = 2 };

// The eased value of t in [0, 1]; BackOut overshoots 1 on the way.
float CurvedEase(Ease ease, float t);  // every ease but Linear
inline float ApplyEase(Ease ease, float t) { return ease == Ease::Linear ? t : CurvedEase(ease, t); }

class Tween : public Behaviour {
public:
    // The start and end values, in the property's own units (TweenRotation: Euler
    // angles in degrees).
    Vec3 from{0};
    Vec3 to{0};
    float duration = 1;    // seconds; 0 arrives at once
    float delay = 0;       // seconds before it moves, each time it is started
    Ease ease = Ease::Linear;
    TweenStyle style = TweenStyle::Once;
    bool ignoreTimeScale = false;
    EventList onFinished;  // after a Once tween arrives, in either direction

    void PlayForward();
    void PlayReverse();
    // Puts the tween at the start of its current direction and shows that value.
    void ResetToBeginning();

    float Progress() const;  // 0 at the start value, 1 at the end value
    bool PlaysForward() const { return direction > 0; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Describe(TypeInfo<Tween>& t);

protected:
    // The part of its own object's transform a tween moves.
    enum class Property { Position, Scale, Rotation };
    explicit Tween(Property property) : property(property) {}
    // Restarts a tween from progress 0 toward the end (the Begin helpers).
    void Restart();

private:
    // The UI module steps running tweens from its own copy of their state (UiSystem.h).
    // It keeps direction here up to date, and progress whenever the tween stops, turns
    // or arrives; while it runs, the UI module has the progress.
    friend class UiSystem;
    void Play(int newDirection);
    void Finish();
    void Show();
    Property property;
    float progress = 0;
    int direction = 1;
    int runIndex = -1;  // its entry in the UI module's running tweens, or -1
};

HG_ENUM_NAMES(Ease, {"Linear", 0}, {"EaseIn", 1}, {"EaseOut", 2}, {"EaseInOut", 3}, {"BackOut", 4},
              {"BounceOut", 5})
HG_ENUM_NAMES(TweenStyle, {"Once", 0}, {"Loop", 1}, {"PingPong", 2})

}  // namespace hg
