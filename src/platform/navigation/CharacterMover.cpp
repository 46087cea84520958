/*
 * Turns a planned velocity into motion for a character. The parts found on enabling, and again
 * before the first frame, are used by each Move, which scales the velocity to ground speed, turns
 * the character a limited amount, drives the body or the transform, and then feeds the animator.
 */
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
    // Lets the two be enabled in either order: the agent looks for a mover in its own OnEnable,
    // and the mover registers itself here.
    if (NavAgent* agent = Get<NavAgent>()) agent->mover = this;
}

void CharacterMover::OnFirstFrame() { FindParts(); }

float CharacterMover::GroundSpeed(float blend) const {
    constexpr float kWalkBlend = 0.5f;
    if (blend <= kWalkBlend) return walkSpeed * blend / kWalkBlend;
    // With the default speeds a blend of 0.75 gives 1.5 + 2.5 * 0.25 / 0.5 = 2.75 units per
    // second.
    if (blend <= 1) return walkSpeed + (runSpeed - walkSpeed) * (blend - kWalkBlend) / (1 - kWalkBlend);
    return runSpeed * blend;
}

void CharacterMover::Move(Vec3 velocity) {
    const float dt = Time::FixedDeltaTime();
    const Vec3 flat(velocity.x, 0, velocity.z);
    const float blend = Math::Length(flat);
    // The threshold keeps a zero velocity from being divided by its own length.
    const Vec3 ground = blendSpeeds && blend > 1e-6f ? flat * (GroundSpeed(blend) / blend) : flat;
    Transform& t = GetTransform();
    const Quat facing = t.Rotation();

    Quat turned = facing;
    const bool moving = flat.x * flat.x + flat.z * flat.z > 1e-6f;
    if (moving) {
        const float current = Math::ToEuler(facing).y;
        const float wanted = std::atan2(flat.x, flat.z) * Math::kRadToDeg;
        const float step = turnSpeed * dt;
        // At 360 degrees per second a step of 0.02 s turns at most 7.2 degrees; pitch and roll
        // become zero.
        turned = Math::FromEuler(Vec3(0, current + Math::Clamp(Math::DeltaAngle(current, wanted), -step, step), 0));
    }

    if (Rigidbody* rb = body.Get()) {
        if (rb->isKinematic) {
            rb->MovePosition(t.Position() + ground * dt);
        } else {
            rb->SetVelocity(Vec3(ground.x, rb->Velocity().y, ground.z));
        }
        // Standing still, the character keeps whatever facing its owner gave it this step.
        if (moving) rb->MoveRotation(turned);
    } else {
        t.SetPositionAndRotation(t.Position() + ground * dt, turned);
    }

    if (Animator* a = animator.Get()) {
        const float length = Math::Length(flat);
        // Uses the facing from before this step's turn, so "Turn" shows the whole angle that was
        // left to cover.
        const Vec3 local = Math::RotateVector(glm::inverse(facing), length > 1 ? flat / length : flat);
        a->SetFloat("Forward", local.z);
        a->SetFloat("Turn", length > 1e-3f ? std::atan2(local.x, local.z) : 0.0f);
    }
}

void CharacterMover::Describe(TypeInfo<CharacterMover>& t) {
    t.base<Behaviour>()
        .field("turnSpeed", &CharacterMover::turnSpeed)
        .field("blendSpeeds", &CharacterMover::blendSpeeds)
        .field("walkSpeed", &CharacterMover::walkSpeed)
        .field("runSpeed", &CharacterMover::runSpeed)
        .method("Move", &CharacterMover::Move)
        .method("GroundSpeed", &CharacterMover::GroundSpeed);
}
HG_REGISTER_TYPE(CharacterMover)

}  // namespace hg
