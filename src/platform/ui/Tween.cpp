/*
 * Turns a tween's progress into a value on its object's transform, and starts, turns and stops the
 * tween. Play either enables the tween, whose OnEnable adds it to the UI module, or adds it
 * directly when it is already live. The UI module has the progress of a running tween, so code
 * that goes on from the present place must read it through Progress() first.
 */
#include "platform/ui/Tween.h"

#include <cmath>

#include "platform/core/Transform.h"

#include "platform/ui/internal/UiSystem.h"

namespace hg {

float CurvedEase(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::EaseIn: return t * t;
        case Ease::EaseOut: return 1 - (1 - t) * (1 - t);
        case Ease::EaseInOut: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::BackOut: {
            constexpr float kOvershoot = 1.70158f;
            float u = t - 1;
            return 1 + (kOvershoot + 1) * u * u * u + kOvershoot * u * u;
        }
        case Ease::BounceOut: {
            constexpr float n = 7.5625f, d = 2.75f;
            // Each arc meets 1 at its ends: 7.5625 is 2.75 squared, so t = 1/2.75 gives 1. The
            // second arc dips to 0.75 at t = 1.5/2.75 and is back at 1 at t = 2/2.75.
            if (t < 1 / d) return n * t * t;
            if (t < 2 / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
            if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
            t -= 2.625f / d;
            return n * t * t + 0.984375f;
        }
    }
    return t;
}

// Both go on from where the tween stands now, which a running tween's restart reads.
void Tween::PlayForward() {
    progress = Progress();
    Play(1);
}

void Tween::PlayReverse() {
    progress = Progress();
    Play(-1);
}

float Tween::Progress() const {
    const UiSystem* ui = UiSystem::Current();
    return ui ? ui->TweenProgress(*this) : progress;
}

void Tween::Play(int newDirection) {
    direction = newDirection;
    if (!Enabled()) {
        SetEnabled(true);
    } else if (IsLive()) {
        if (UiSystem* ui = UiSystem::Current()) ui->AddTween(*this);
    }
}

void Tween::ResetToBeginning() {
    // In reverse the start is progress 1, which shows `to`.
    progress = direction > 0 ? 0.0f : 1.0f;
    if (UiSystem* ui = UiSystem::Current()) ui->RestartTween(*this);
    Show();
}

void Tween::Restart() {
    progress = 0;
    Play(1);
}

void Tween::OnEnable() {
    if (UiSystem* ui = UiSystem::Current()) ui->AddTween(*this);
}

void Tween::OnDisable() {
    if (UiSystem* ui = UiSystem::Current()) ui->StopTween(*this);
}

void Tween::OnDestroy() {
    if (UiSystem* ui = UiSystem::Current()) ui->ForgetTween(*this);
}

// Shows the property at the eased progress (which may leave 0..1 on the way).
void Tween::Show() {
    // From 0 to 100 with BackOut, progress 0.5 shows about 108.8.
    const Vec3 value = from + (to - from) * ApplyEase(ease, progress);
    Transform& pose = GetTransform();
    switch (property) {
        case Property::Position: pose.SetLocalPosition(value); break;
        case Property::Scale: pose.SetLocalScale(value); break;
        case Property::Rotation: pose.SetLocalEulerAngles(value); break;
    }
}

// A Once tween that has arrived: shows the end and stops.
void Tween::Finish() {
    Show();
    // Disabled before the event runs, so a handler that plays this tween again enables it afresh;
    // the other order would switch that new run off.
    SetEnabled(false);
    onFinished.Invoke();
}

void Tween::Describe(TypeInfo<Tween>& t) {
    // `from` and `to` are registered by the derived types.
    t.base<Behaviour>()
        .field("duration", &Tween::duration)
        .field("delay", &Tween::delay)
        .field("ease", &Tween::ease)
        .field("style", &Tween::style)
        .field("ignoreTimeScale", &Tween::ignoreTimeScale)
        .field("onFinished", &Tween::onFinished)
        .method("PlayForward", &Tween::PlayForward)
        .method("PlayReverse", &Tween::PlayReverse)
        .method("ResetToBeginning", &Tween::ResetToBeginning);
}
HG_REGISTER_TYPE(Tween)

}  // namespace hg
