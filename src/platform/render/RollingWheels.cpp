/*
 * Turns a set of wheels together from the movement of the body that carries this behaviour, using
 * one shared spin angle.
 */
#include "platform/render/RollingWheels.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace hg {

namespace {
constexpr float kDegreesPerRadian = 57.29578f;
}  // namespace

void RollingWheels::OnEnable() { placed = false; }

void RollingWheels::OnAfterFrame() {
    const Transform& body = GetTransform();
    const Vec3 position = body.Position();
    const Vec3 moved = position - lastPosition;
    // `placed` and `lastPosition` must be read before they are updated below. The update comes
    // ahead of the early return, so the first frame after enabling records a starting point
    // without turning the wheels.
    const bool rolled = placed && radius > 0 && moved != Vec3(0);
    lastPosition = position;
    placed = true;
    if (!rolled) return;
    spin = Math::Repeat(spin + Math::Dot(moved, body.Forward()) / radius * kDegreesPerRadian, 360);
    const Quat turn = Math::AngleAxis(spin, Vec3(1, 0, 0));
    for (const Ref<Transform>& wheel : wheels) {
        if (Transform* w = wheel.Get()) w->SetLocalRotation(turn);
    }
}

void RollingWheels::Describe(TypeInfo<RollingWheels>& t) {
    t.base<Behaviour>().field("radius", &RollingWheels::radius).field("wheels", &RollingWheels::wheels);
}
HG_REGISTER_TYPE(RollingWheels)

}  // namespace hg
