#include "platform/navigation/CharacterMover.h"

#include <cmath>

#include "platform/animation/Animator.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/Rigidbody.h"

namespace hg {

void CharacterMover::FindParts() {
    body = Get<Rigidbody>();
    animator = Get<Animator>();
}

void CharacterMover::OnEnable() {
    FindParts();
    if (NavAgent* agent = Get<NavAgent>()) agent->mover = this;
}

void CharacterMover::OnFirstFrame() { FindParts(); }

void CharacterMover::Move(Vec3 velocity) {
    const float dt = Time::FixedDeltaTime();
    const Vec3 flat(velocity.x, 0, velocity.z);
    Transform& t = GetTransform();
    const Quat facing = t.Rotation();

    Quat turned = facing;
    if (flat.x * flat.x + flat.z * flat.z > 1e-6f) {
        const float current = Math::ToEuler(facing).y;
        const float wanted = std::atan2(flat.x, flat.z) * Math::kRadToDeg;
        const float step = turnSpeed * dt;
        turned = Math::FromEuler(Vec3(0, current + Math::Clamp(Math::DeltaAngle(current, wanted), -step, step), 0));
    }

    if (Rigidbody* rb = body.Get()) {
        if (rb->isKinematic) {
            rb->MovePosition(t.Position() + flat * dt);
        } else {
            rb->SetVelocity(Vec3(flat.x, rb->Velocity().y, flat.z));
        }
        rb->MoveRotation(turned);
    } else {
        t.SetPositionAndRotation(t.Position() + flat * dt, turned);
    }

    if (Animator* a = animator.Get()) {
        const float length = Math::Length(flat);
        const Vec3 local = Math::RotateVector(glm::inverse(facing), length > 1 ? flat / length : flat);
        a->SetFloat("Forward", local.z);
        a->SetFloat("Turn", length > 1e-3f ? std::atan2(local.x, local.z) : 0.0f);
    }
}

void CharacterMover::Describe(TypeInfo<CharacterMover>& t) {
    t.base<Behaviour>().field("turnSpeed", &CharacterMover::turnSpeed).method("Move", &CharacterMover::Move);
}
HG_REGISTER_TYPE(CharacterMover)

}  // namespace hg
