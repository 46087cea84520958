#pragma once
// TweenPanel: the tween panel animation. It moves a panel between its closed and open
// poses — local position (a UI element's anchored position), scale and alpha, each
// when switched on — over `duration`. Toggling while it moves turns it back from where
// it is.
//
// The panel is a canvas group: its alpha is the pose's alpha, and it takes hits and
// interaction only while open or opening, so a closed panel (a faded-out full-screen
// panel, say) never blocks what lies under it.
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Tween.h"

namespace hg {

class TweenPanel final : public CanvasGroup {
public:
    bool startOpen = false;     // the pose taken when the panel is created or first moved
    float duration = 0.5f;      // seconds for a whole move; 0 jumps
    bool ignoreTimeScale = false;  // real time: also runs while the game is frozen
    Ease ease = Ease::EaseOut;

    bool animatePosition = false;
    Vec3 closedPosition{0};
    Vec3 openPosition{0};
    bool animateScale = false;
    Vec3 closedScale{1};
    Vec3 openScale{1};
    bool animateAlpha = true;
    float closedAlpha = 0;
    float openAlpha = 1;

    void Toggle();
    void Open();
    void Close();
    // Jumps to a pose without moving.
    void Snap(bool open);
    // Where it is going (or resting): true while open or opening.
    bool IsOpen() const { return target > 0; }
    bool IsMoving() const { return openness != target; }
    float Openness() const { return openness; }  // 0 closed .. 1 open, before easing

    void SetDuration(float seconds) { duration = seconds; }
    void SetIgnoreTimeScale(bool realTime) { ignoreTimeScale = realTime; }

    void OnCreate() override;
    void OnEnable() override;

    // Moves the panel on by `seconds`; the UI module calls it every frame while it moves.
    void Advance(float seconds);

    static void Describe(TypeInfo<TweenPanel>& t);

private:
    void TakeStartPose();
    void MoveTo(float newTarget);
    void ApplyPose();
    bool posed = false;  // the start pose was taken
    float openness = 0;
    float target = 0;
};

}  // namespace hg
