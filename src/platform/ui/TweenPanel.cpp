/*
 * Moves a panel's openness in a straight line toward a target of 0 or 1 and writes the eased
 * result to position, scale and alpha. Open, Close and Toggle go through MoveTo, which hands an
 * unfinished move to the UI module; Advance then steps it until openness equals target. Snap sets
 * both at once.
 */
#include "platform/ui/TweenPanel.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/ui/internal/UiSystem.h"

namespace hg {

void TweenPanel::Toggle() {
    // Taken before target is read: otherwise the first toggle of a startOpen panel would find
    // target 0 and open it instead of closing it.
    TakeStartPose();
    MoveTo(target > 0 ? 0.0f : 1.0f);
}
void TweenPanel::Open() { MoveTo(1); }
void TweenPanel::Close() { MoveTo(0); }

void TweenPanel::Snap(bool open) {
    // Marks the start pose as taken, so a Snap before OnCreate is not overwritten by startOpen.
    posed = true;
    target = openness = open ? 1.0f : 0.0f;
    interactable = blocksRaycasts = open;
    ApplyPose();
}

void TweenPanel::TakeStartPose() {
    if (!posed) Snap(startOpen);
}

void TweenPanel::MoveTo(float newTarget) {
    TakeStartPose();
    target = newTarget;
    // Hits and interaction follow where the panel is going, not where it is.
    interactable = blocksRaycasts = target > 0;
    if (duration <= 0) {
        openness = target;
        ApplyPose();
        return;
    }
    if (IsMoving()) {
        if (UiSystem* ui = UiSystem::Current()) ui->AddPanel(*this);
    }
}

void TweenPanel::OnCreate() {
    CanvasGroup::OnCreate();
    // A panel moved before its object first became active keeps that move.
    TakeStartPose();
    ApplyPose();
}

void TweenPanel::OnEnable() {
    // A move still unfinished when the panel is enabled is handed over here.
    if (!IsMoving()) return;
    if (UiSystem* ui = UiSystem::Current()) ui->AddPanel(*this);
}

void TweenPanel::Advance(float seconds) {
    if (!IsMoving()) return;
    // SetDuration can bring the duration to 0 in mid-move, which must not reach the division.
    if (duration <= 0) {
        openness = target;
    } else {
        float step = seconds / duration;
        // The limit lands exactly on target, which IsMoving's comparison needs: with duration 0.5,
        // 0.1 seconds is a step of 0.2, and 0.9 goes to 1, not 1.1.
        openness = target > openness ? std::min(target, openness + step) : std::max(target, openness - step);
    }
    ApplyPose();
}

void TweenPanel::ApplyPose() {
    float e = ApplyEase(ease, openness);
    Transform& t = GetTransform();
    if (animatePosition) t.SetLocalPosition(closedPosition + (openPosition - closedPosition) * e);
    if (animateScale) t.SetLocalScale(closedScale + (openScale - closedScale) * e);
    // BackOut may carry position and scale past the open pose, but alpha stays within 0..1.
    if (animateAlpha) alpha = std::clamp(closedAlpha + (openAlpha - closedAlpha) * e, 0.0f, 1.0f);
}

void TweenPanel::Describe(TypeInfo<TweenPanel>& t) {
    // Writing the `open` property jumps, as it goes through Snap.
    t.base<CanvasGroup>()
        .field("startOpen", &TweenPanel::startOpen)
        .field("duration", &TweenPanel::duration)
        .field("ignoreTimeScale", &TweenPanel::ignoreTimeScale)
        .field("ease", &TweenPanel::ease)
        .field("animatePosition", &TweenPanel::animatePosition)
        .field("closedPosition", &TweenPanel::closedPosition)
        .field("openPosition", &TweenPanel::openPosition)
        .field("animateScale", &TweenPanel::animateScale)
        .field("closedScale", &TweenPanel::closedScale)
        .field("openScale", &TweenPanel::openScale)
        .field("animateAlpha", &TweenPanel::animateAlpha)
        .field("closedAlpha", &TweenPanel::closedAlpha)
        .field("openAlpha", &TweenPanel::openAlpha)
        .property("open", &TweenPanel::IsOpen, &TweenPanel::Snap)
        .method("Toggle", &TweenPanel::Toggle)
        .method("Open", &TweenPanel::Open)
        .method("Close", &TweenPanel::Close)
        .method("Snap", &TweenPanel::Snap)
        .method("IsOpen", &TweenPanel::IsOpen)
        .method("SetDuration", &TweenPanel::SetDuration)
        .method("SetIgnoreTimeScale", &TweenPanel::SetIgnoreTimeScale);
}
HG_REGISTER_TYPE(TweenPanel)

}  // namespace hg
