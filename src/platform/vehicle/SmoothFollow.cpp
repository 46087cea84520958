/*
 * Eases the camera's own current heading and height toward the target's after each frame, then
 * rebuilds its position from them. Nothing is kept between frames but the transform itself.
 */
#include "platform/vehicle/SmoothFollow.h"

#include <cmath>

namespace hg {

void SmoothFollow::OnAfterFrame() {
    if (!target) return;
    const float dt = Time::DeltaTime();
    Transform& self = GetTransform();
    const float wantedHeading = target->EulerAngles().y;
    const float wantedHeight = target->Position().y + height;
    float heading = self.EulerAngles().y;
    // DeltaAngle takes the short way round, so 350 to 10 degrees turns by 20. The exponential
    // factor makes the easing independent of frame rate and is 0 when no time passes.
    heading += Math::DeltaAngle(heading, wantedHeading) * (1 - std::exp(-rotationDamping * dt));
    const float y = Math::Lerp(self.Position().y, wantedHeight, 1 - std::exp(-heightDamping * dt));
    Vec3 place = target->Position() - Math::RotateVector(Math::FromEuler(Vec3(0, heading, 0)), Vec3(0, 0, distance));
    // The offset behind is level and starts at the target's height, so the eased height replaces
    // it before the camera looks round.
    place.y = y;
    self.SetPosition(place);
    self.LookAt(*target);
}

void SmoothFollow::Describe(TypeInfo<SmoothFollow>& t) {
    t.base<Behaviour>()
        .field("target", &SmoothFollow::target)
        .field("distance", &SmoothFollow::distance)
        .field("height", &SmoothFollow::height)
        .field("heightDamping", &SmoothFollow::heightDamping)
        .field("rotationDamping", &SmoothFollow::rotationDamping);
}
HG_REGISTER_TYPE(SmoothFollow)

}  // namespace hg
