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
            if (t < 1 / d) return n * t * t;
            if (t < 2 / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
            if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
            t -= 2.625f / d;
            return n * t * t + 0.984375f;
        }
    }
    return t;
}

void Tween::PlayForward() { Play(1); }
void Tween::PlayReverse() { Play(-1); }

void Tween::Play(int newDirection) {
    direction = newDirection;
    started = false;
    if (!Enabled()) {
        SetEnabled(true);
    } else if (IsLive()) {
        if (UiSystem* ui = UiSystem::Current()) ui->AddTween(*this);
    }
}

void Tween::ResetToBeginning() {
    progress = direction > 0 ? 0.0f : 1.0f;
    started = false;
    Show();
}

void Tween::Restart() {
    progress = 0;
    Play(1);
}

void Tween::OnEnable() {
    started = false;
    if (UiSystem* ui = UiSystem::Current()) ui->AddTween(*this);
}

Transform& Tween::OwnTransform() const { return GetTransform(); }

// A Once tween that has arrived: shows the end and stops.
bool Tween::Finish() {
    Show();
    SetEnabled(false);
    onFinished.Invoke();
    return IsActiveAndEnabled();
}

void Tween::Describe(TypeInfo<Tween>& t) {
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
