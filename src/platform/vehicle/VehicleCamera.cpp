/*
 * Smooths a stored heading and then the camera's position toward a place behind the target, both
 * by exponential factors of the frame time. The stored heading, not the camera's rotation, carries
 * the swing from frame to frame, since looking at the target overwrites the rotation.
 */
#include "platform/vehicle/VehicleCamera.h"

#include <cmath>

namespace hg {

void VehicleCamera::OnAfterFrame() {
    if (!target) return;
    // A blend of 1 puts the camera straight in place. An empty target leaves followed as it was,
    // so setting the same target again glides rather than cuts.
    if (target.Id() != followed) {
        followed = target.Id();
        heading = target->EulerAngles().y;
        Place(1);
        return;
    }
    const float dt = Time::DeltaTime();
    heading += Math::DeltaAngle(heading, target->EulerAngles().y) * (1 - std::exp(-turnSpeed * dt));
    Place(1 - std::exp(-followSpeed * dt));
}

void VehicleCamera::Place(float blend) {
    // Uses the smoothed heading, so it must be updated before this call.
    const Vec3 back = Math::RotateVector(Math::FromEuler(Vec3(0, heading, 0)), Vec3(0, 0, -distance));
    const Vec3 wanted = target->Position() + back + Vec3(0, height, 0);
    GetTransform().SetPosition(Math::Lerp(GetTransform().Position(), wanted, blend));
    GetTransform().LookAt(target->Position() + Vec3(0, lookHeight, 0));
}

void VehicleCamera::Describe(TypeInfo<VehicleCamera>& t) {
    t.base<Behaviour>()
        .field("target", &VehicleCamera::target)
        .field("distance", &VehicleCamera::distance)
        .field("height", &VehicleCamera::height)
        .field("lookHeight", &VehicleCamera::lookHeight)
        .field("followSpeed", &VehicleCamera::followSpeed)
        .field("turnSpeed", &VehicleCamera::turnSpeed);
}
HG_REGISTER_TYPE(VehicleCamera)

}  // namespace hg
