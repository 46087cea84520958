/*
 * Glides its object toward a point at a fixed offset from the target, turned by the camera's own
 * yaw, and then aims it without smoothing.
 */
#include "platform/character/ThirdPersonCamera.h"

#include <cmath>

namespace hg {

void ThirdPersonCamera::OnFirstFrame() {
    if (!target) return;
    yaw = target->EulerAngles().y;
    SnapToTarget();
}

void ThirdPersonCamera::OnAfterFrame() {
    if (!target) return;
    // The exponential makes the glide independent of frame rate: at followSpeed 8, a frame of 0.1
    // seconds covers about 55% of the gap, and two of 0.05 cover the same while the target stands
    // still.
    const float blend = 1 - std::exp(-followSpeed * Time::DeltaTime());
    GetTransform().SetPosition(Math::Lerp(GetTransform().Position(), Place(), blend));
    LookAtTarget();
}

void ThirdPersonCamera::SnapToTarget() {
    if (!target) return;
    GetTransform().SetPosition(Place());
    LookAtTarget();
}

Vec3 ThirdPersonCamera::Place() const {
    return target->Position() + Math::RotateVector(Math::FromEuler(Vec3(0, yaw, 0)), offset);
}

// Needs a target; its callers return early without one.
void ThirdPersonCamera::LookAtTarget() {
    GetTransform().LookAt(target->Position() + Vec3(0, lookHeight, 0));
}

void ThirdPersonCamera::Describe(TypeInfo<ThirdPersonCamera>& t) {
    t.base<Behaviour>()
        .field("target", &ThirdPersonCamera::target)
        .field("offset", &ThirdPersonCamera::offset)
        .field("lookHeight", &ThirdPersonCamera::lookHeight)
        .field("followSpeed", &ThirdPersonCamera::followSpeed)
        .field("yaw", &ThirdPersonCamera::yaw)
        .method("SnapToTarget", &ThirdPersonCamera::SnapToTarget);
}
HG_REGISTER_TYPE(ThirdPersonCamera)

}  // namespace hg
