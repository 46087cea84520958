/*
 * Routes a body's velocity, push, move and sleep calls to the running PhysicsWorld while its slot
 * is non-negative. Without a slot, velocities go to the stored fields, while pushes, moves and
 * sleep requests are dropped, not saved for later. These calls rely on a non-negative slot meaning
 * that a world is running. OnEnable and OnDisable ask that world to add or remove the body.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/core/TypeRegistry.h"

namespace hg {

// A Rigidbody with a slot is in the running world; without one it only keeps its velocity.

Vec3 Rigidbody::Velocity() const { return slot < 0 ? storedVelocity : PhysicsWorld::Current()->LinearVelocity(*this); }

void Rigidbody::SetVelocity(Vec3 velocity) {
    if (slot < 0) {
        storedVelocity = velocity;
        return;
    }
    PhysicsWorld::Current()->SetLinearVelocity(*this, velocity);
}

Vec3 Rigidbody::AngularVelocity() const {
    return slot < 0 ? storedAngularVelocity : PhysicsWorld::Current()->AngularVelocity(*this);
}

void Rigidbody::SetAngularVelocity(Vec3 velocity) {
    if (slot < 0) {
        storedAngularVelocity = velocity;
        return;
    }
    PhysicsWorld::Current()->SetAngularVelocity(*this, velocity);
}

// The last argument to Push picks the kind of push: false here for a linear one, true in AddTorque
// for a turning one.
void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    if (slot >= 0) PhysicsWorld::Current()->Push(*this, force, mode, false);
}

// The direction is turned to world axes once, at the call, so a push does not follow the object if
// it turns afterwards.
void Rigidbody::AddRelativeForce(Vec3 force, ForceMode mode) {
    AddForce(GetTransform().TransformDirection(force), mode);
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
    if (slot >= 0) PhysicsWorld::Current()->Push(*this, torque, mode, true);
}

void Rigidbody::AddRelativeTorque(Vec3 torque, ForceMode mode) {
    AddTorque(GetTransform().TransformDirection(torque), mode);
}

// Null leaves the rotation out of the move, as MoveRotation leaves out the position. The pointer
// is to this call's own parameter, so it is valid only until Move returns.
void Rigidbody::MovePosition(Vec3 position) {
    if (slot >= 0) PhysicsWorld::Current()->Move(*this, &position, nullptr);
}

void Rigidbody::MoveRotation(Quat rotation) {
    if (slot >= 0) PhysicsWorld::Current()->Move(*this, nullptr, &rotation);
}

bool Rigidbody::IsSleeping() const { return slot >= 0 && PhysicsWorld::Current()->IsSleeping(*this); }

void Rigidbody::Sleep() {
    if (slot >= 0) PhysicsWorld::Current()->SetSleeping(*this, true);
}

void Rigidbody::WakeUp() {
    if (slot >= 0) PhysicsWorld::Current()->SetSleeping(*this, false);
}

void Rigidbody::OnEnable() {
    if (auto* world = PhysicsWorld::Current()) world->Add(*this);
}

void Rigidbody::OnDisable() {
    if (auto* world = PhysicsWorld::Current()) world->Remove(*this);
}

// The world's entry holds a raw pointer to this body, so one that still has a slot must be taken
// out before its memory goes.
Rigidbody::~Rigidbody() {
    if (slot < 0) return;
    if (auto* world = PhysicsWorld::Current()) world->Remove(*this);
}

// The velocities are registered through their accessors, not as fields, so access by name also
// picks between the world and the stored values.
void Rigidbody::Describe(TypeInfo<Rigidbody>& t) {
    t.base<Component>()
        .field("mass", &Rigidbody::mass)
        .field("drag", &Rigidbody::drag)
        .field("angularDrag", &Rigidbody::angularDrag)
        .field("useGravity", &Rigidbody::useGravity)
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("constraints", &Rigidbody::constraints)
        .field("continuousCollisionDetection", &Rigidbody::continuousCollisionDetection)
        .property("velocity", &Rigidbody::Velocity, &Rigidbody::SetVelocity)
        .property("angularVelocity", &Rigidbody::AngularVelocity, &Rigidbody::SetAngularVelocity)
        .method("AddForce", &Rigidbody::AddForce)
        .method("AddRelativeForce", &Rigidbody::AddRelativeForce)
        .method("AddTorque", &Rigidbody::AddTorque)
        .method("AddRelativeTorque", &Rigidbody::AddRelativeTorque)
        .method("MovePosition", &Rigidbody::MovePosition)
        .method("MoveRotation", &Rigidbody::MoveRotation)
        .method("IsSleeping", &Rigidbody::IsSleeping)
        .method("Sleep", &Rigidbody::Sleep)
        .method("WakeUp", &Rigidbody::WakeUp);
}
HG_REGISTER_TYPE(Rigidbody)

}  // namespace hg
