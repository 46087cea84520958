#include "platform/ui/Tween.h"

#include <cmath>

#include "platform/ui/internal/UiSystem.h"

namespace hg {

float ApplyEase(Ease ease, float t) {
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
    Apply(ApplyEase(ease, progress));
}

void Tween::Restart() {
    progress = 0;
    Play(1);
}

void Tween::OnEnable() {
    started = false;
    if (UiSystem* ui = UiSystem::Current()) ui->AddTween(*this);
}

void Tween::Advance(float seconds) {
    if (!started) {
        started = true;
        delayLeft = delay;
    }
    if (delayLeft > 0) {
        delayLeft -= seconds;
        if (delayLeft > 0) return;
        seconds = -delayLeft;
        delayLeft = 0;
    }
    bool finished = false;
    if (duration <= 0) {
        progress = direction > 0 ? 1.0f : 0.0f;
        finished = true;
    } else {
        progress += static_cast<float>(direction) * seconds / duration;
        switch (style) {
            case TweenStyle::Once:
                if (progress >= 1 || progress <= 0) {
                    progress = progress >= 1 ? 1.0f : 0.0f;
                    finished = true;
                }
                break;
            case TweenStyle::Loop:
                if (progress > 1 || progress < 0) progress -= std::floor(progress);
                break;
            case TweenStyle::PingPong:
                while (progress > 1 || progress < 0) {
                    progress = progress > 1 ? 2 - progress : -progress;
                    direction = -direction;
                }
                break;
        }
    }
    Apply(ApplyEase(ease, progress));
    if (finished) {
        SetEnabled(false);
        onFinished.Invoke();
    }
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
