/*
 * Turns a single wheel by the distance it moved since the last frame, measured along its parent's
 * forward axis.
 */
#include "platform/render/RollingWheel.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace hg {

void RollingWheel::OnEnable() { placed = false; }

void RollingWheel::OnAfterFrame() {
    Transform& t = GetTransform();
    const Vec3 position = t.Position();
    if (placed && radius > 0) {
        const Transform* parent = t.Parent();
        const Vec3 ahead = parent ? parent->Forward() : Vec3(0, 0, 1);
        const float rolled = Math::Dot(position - lastPosition, ahead);
        // Distance over radius is the angle in radians: 0.35 units at radius 0.35 is one radian,
        // about 57.3 degrees. Rolling backward subtracts.
        spin = Math::Repeat(spin + rolled / radius * 57.29578f, 360);
        t.SetLocalRotation(Math::AngleAxis(spin, Vec3(1, 0, 0)));
    }
    lastPosition = position;
    placed = true;
}

void RollingWheel::Describe(TypeInfo<RollingWheel>& t) { t.base<Behaviour>().field("radius", &RollingWheel::radius); }
HG_REGISTER_TYPE(RollingWheel)

}  // namespace hg
