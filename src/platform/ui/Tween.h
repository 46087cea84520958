#pragma once
// Tween: the base of the element tweens (TweenPosition, TweenScale, TweenRotation).
// A tween moves one property of its own object's transform from a start value to an
// end value over `duration`, shaped by `ease`.
//
// A tween runs while it is enabled: enabling it starts it (after `delay`), and a Once
// tween disables itself on arrival and then runs onFinished. PlayForward / PlayReverse
// go on from where the tween stands toward the end / the start. Game-time tweens stand
// still while the time scale is 0; ignoreTimeScale tweens run in real time.
#include <cmath>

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

    float Progress() const { return progress; }  // 0 at the start value, 1 at the end value
    bool PlaysForward() const { return direction > 0; }

    void OnEnable() override;

    // Moves the tween on by `seconds` (real or game time, as it is set); the UI module
    // calls this once per frame for every running tween. False once it has stopped.
    bool Advance(float seconds);

    static void Describe(TypeInfo<Tween>& t);

protected:
    // The part of its own object's transform a tween moves.
    enum class Property { Position, Scale, Rotation };
    explicit Tween(Property property) : property(property) {}
    // Restarts a tween from progress 0 toward the end (the Begin helpers).
    void Restart();

private:
    void Play(int newDirection);
    bool Finish();
    void Show();
    Transform& OwnTransform() const;
    Property property;
    Transform* pose = nullptr;  // its own object's, found at the first move
    float progress = 0;
    int direction = 1;
    float delayLeft = 0;
    bool started = false;
};

// Inline: the UI module runs it for every running tween every frame.
inline bool Tween::Advance(float seconds) {
    if (!started) {
        started = true;
        delayLeft = delay;
    }
    if (delayLeft > 0) {
        delayLeft -= seconds;
        if (delayLeft > 0) return true;
        seconds = -delayLeft;
        delayLeft = 0;
    }
    if (duration <= 0) {
        progress = direction > 0 ? 1.0f : 0.0f;
        return Finish();
    }
    progress += static_cast<float>(direction) * seconds / duration;
    if (style == TweenStyle::Once) {
        if (progress >= 1 || progress <= 0) {
            progress = progress >= 1 ? 1.0f : 0.0f;
            return Finish();
        }
    } else if (progress > 1 || progress < 0) {
        if (style == TweenStyle::Loop) {
            progress -= std::floor(progress);
        } else {
            while (progress > 1 || progress < 0) {
                progress = progress > 1 ? 2 - progress : -progress;
                direction = -direction;
            }
        }
    }
    Show();
    return true;
}

// Shows the property at the eased progress (which may leave 0..1 on the way).
inline void Tween::Show() {
    if (!pose) pose = &OwnTransform();
    const Vec3 value = from + (to - from) * ApplyEase(ease, progress);
    switch (property) {
        case Property::Position: pose->SetLocalPosition(value); break;
        case Property::Scale: pose->SetLocalScale(value); break;
        case Property::Rotation: pose->SetLocalEulerAngles(value); break;
    }
}

HG_ENUM_NAMES(Ease, {"Linear", 0}, {"EaseIn", 1}, {"EaseOut", 2}, {"EaseInOut", 3}, {"BackOut", 4},
              {"BounceOut", 5})
HG_ENUM_NAMES(TweenStyle, {"Once", 0}, {"Loop", 1}, {"PingPong", 2})

}  // namespace hg
