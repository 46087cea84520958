#pragma once
// ThirdPersonCamera: keeps its object behind and above a target and looking at it.
// The camera holds its own yaw (set from the target's at the first frame); it moves
// toward its place with exponential smoothing in game time, so it stands still
// while the game is frozen.
#include "platform/core/Core.h"

namespace hg {

class ThirdPersonCamera : public Behaviour {
public:
    Ref<Transform> target;            // empty: the camera stays where it is
    Vec3 offset{0, 2, -4};            // from the target, in the camera's yaw frame
    float lookHeight = 1.5f;          // the point looked at, above the target's origin
    float followSpeed = 8;            // per second; 0 never catches up, larger is stiffer
    float yaw = 0;                    // degrees

    // Puts the camera at its place at once (a cut rather than a glide).
    void SnapToTarget();

    void OnFirstFrame() override;
    void OnAfterFrame() override;

    static void Describe(TypeInfo<ThirdPersonCamera>& t);

private:
    Vec3 Place() const;
    void LookAtTarget();
};

}  // namespace hg
