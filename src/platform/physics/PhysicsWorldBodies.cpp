// A body's settings as Bullet has them: mass and kind (which need the body rebuilt),
// damping, gravity and constraints (applied in place), and the forces game code pushes.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Scenes.h"
#include "platform/core/Time.h"
#include "platform/physics/internal/PhysicsWorldImpl.h"

namespace hg {

namespace {
// Bullet damps by (1 - d)^dt each step; our drag slows by 1 / (1 + drag * dt).
float DampingFor(float drag) {
    // Written as a negated test so that NaN, like zero and negative drag, gives no damping.
    if (!(drag > 0)) return 0;
    const float dt = Time::kPhysicsStep;
    // Solves (1 - d)^dt = 1 / (1 + drag * dt) for d. With drag 1 and dt 0.02, d is 1 - 1.02^-50,
    // about 0.63, and one step scales the speed by 0.37^0.02, about 0.98, which is 1 / 1.02. The
    // clamp keeps d in the range Bullet accepts.
    return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
}
}  // namespace

using Impl = PhysicsWorld::Impl;

// Works on a body whether or not it is in the Bullet world. What was set is copied to applied at
// the end, which is what MotionSettingsChanged compares with to notice later edits.
void Impl::ApplyMotionSettings(BodyEntry& b) {
    const Rigidbody& rb = *b.rigidbody;
    btRigidBody& body = *b.body;
    body.setDamping(DampingFor(rb.drag), DampingFor(rb.angularDrag));
    auto keep = [&](RigidbodyConstraints freeze) { return HasAll(rb.constraints, freeze) ? 0.0f : 1.0f; };
    body.setLinearFactor(btVector3(keep(RigidbodyConstraints::FreezePositionX),
                                   keep(RigidbodyConstraints::FreezePositionY),
                                   keep(RigidbodyConstraints::FreezePositionZ)));
    body.setAngularFactor(btVector3(keep(RigidbodyConstraints::FreezeRotationX),
                                    keep(RigidbodyConstraints::FreezeRotationY),
                                    keep(RigidbodyConstraints::FreezeRotationZ)));
    // Zero gravity alone would not last: Bullet writes the world's gravity to a body when it is
    // added, unless this flag is set. Rebuild therefore calls this before addRigidBody.
    if (rb.useGravity) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(world.getGravity());
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    b.applied.drag = rb.drag;
    b.applied.angularDrag = rb.angularDrag;
    b.applied.useGravity = rb.useGravity;
    b.applied.constraints = rb.constraints;
}

bool Impl::MotionSettingsChanged(const BodyEntry& b) const {
    const Rigidbody& rb = *b.rigidbody;
    return !Same(rb.drag, b.applied.drag) || !Same(rb.angularDrag, b.applied.angularDrag) ||
           rb.useGravity != b.applied.useGravity || rb.constraints != b.applied.constraints;
}

bool Impl::MassOrKindChanged(const BodyEntry& b) const {
    return !Same(b.rigidbody->mass, b.applied.mass) || b.rigidbody->isKinematic != b.applied.kinematic;
}

// Falls back to 1 because Bullet treats a mass of 0 as a static body and cannot use a negative or
// non-finite one.
float Impl::CheckedMass(const Rigidbody& rb) const {
    if (rb.mass > 0 && std::isfinite(rb.mass)) return rb.mass;
    const std::string scene = Scenes::CurrentLabel();
    Log::Error("Rigidbody on \"" + rb.Owner().Name() + "\"" + (scene.empty() ? "" : " in " + scene) +
               ": mass must be above 0, got " + std::to_string(rb.mass) + "; using 1");
    return 1.0f;
}

// Takes the body out of the Bullet world, refits it and adds it again. Its solids' shapes must be
// built by now, since the body or its compound keeps plain pointers to them. TakeOut comes before
// the old compound is freed, because the body points at it until the new shape is set.
void Impl::Rebuild(int slot) {
    BodyEntry& b = bodies[slot];
    Rigidbody& rb = *b.rigidbody;
    btRigidBody& body = *b.body;
    TakeOut(b);

    const SceneObject& object = rb.Owner();
    const btTransform objectPose = WorldPoseOf(object);
    b.compound.reset();
    btCollisionShape* shape = &emptyShape;
    b.offset = btTransform::getIdentity();
    // One solid is used directly and its local pose becomes the body's offset. Several go into a
    // compound whose children carry their own local poses, so the offset stays identity. With
    // none, the empty shape stays.
    if (b.solids.size() == 1) {
        const ColliderEntry& only = colliders[b.solids.front()];
        shape = only.shape.get();
        b.offset = only.local;
    } else if (b.solids.size() > 1) {
        b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
        for (int s : b.solids) b.compound->addChildShape(colliders[s].local, colliders[s].shape.get());
        shape = b.compound.get();
    }
    b.offsetInverse = b.offset.inverse();

    const bool kindChanged = rb.isKinematic != b.applied.kinematic;
    const float mass = CheckedMass(rb);
    btVector3 inertia(0, 0, 0);
    if (!rb.isKinematic) {
        // A solid ball has inertia 2/5 * m * r^2, which is 0.1 * m at radius 0.5, so a 2 kg body
        // gets 0.2 per axis. With zero inertia Bullet would not let torque turn it.
        if (shape == &emptyShape) {
            inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);  // a half-metre ball
        } else {
            shape->calculateLocalInertia(mass, inertia);
        }
    }
    body.setCollisionShape(shape);
    btVector3 sweepCentre;
    btScalar sweepRadius = 0;
    // A radius of 0 leaves the motion threshold at 0, which turns Bullet's swept test off. With a
    // bounding radius of 1, a sphere of 0.5 is swept once the body moves more than 0.5 in a step.
    if (rb.continuousCollisionDetection) shape->getBoundingSphere(sweepCentre, sweepRadius);
    body.setCcdMotionThreshold(sweepRadius * 0.5f);
    body.setCcdSweptSphereRadius(sweepRadius * 0.5f);
    body.setMassProps(rb.isKinematic ? 0.0f : mass, inertia);
    // Read after setMassProps, which sets or clears Bullet's static flag by the mass; flags read
    // earlier would undo that.
    int flags = body.getCollisionFlags();
    flags = rb.isKinematic ? flags | btCollisionObject::CF_KINEMATIC_OBJECT
                           : flags & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    ApplyMotionSettings(b);
    // For an unrotated object at height 2 with its one solid 1 m above it, the Bullet body sits at
    // height 3; offsetInverse leads back to the object.
    body.setCenterOfMassTransform(objectPose * b.offset);
    // A dynamic body rebuilt for a new mass or shape keeps its velocity; one that changed kind
    // starts from rest.
    if (kindChanged || rb.isKinematic) {
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    }
    // The raw mass is recorded, not the checked one. A mass of -5 runs as 1, but storing 1 would
    // make MassOrKindChanged see a difference on each check.
    b.applied.mass = rb.mass;
    b.applied.kinematic = rb.isKinematic;

    const int category = rb.isKinematic ? kSolidKinematic : kSolidDynamic;
    world.addRigidBody(&body, category, MaskOf(category));
    // The new shape or mass may have upset its balance, so the body starts awake with its sleep
    // timer at 0.
    body.forceActivationState(ACTIVE_TAG);
    body.setDeactivationTime(0);
    b.inWorld = true;
    b.stamp = StampOf(object, nullptr);
    b.worldVersion = object.GetTransform().WorldVersion();
    b.scale = object.GetTransform().LossyScale();
}

void Impl::Push(Rigidbody& rb, Vec3 amount, ForceMode mode, bool turn) {
    Flush();
    btRigidBody& body = *bodies[rb.slot].body;
    if (rb.isKinematic || !Finite(amount)) return;
    const btVector3 a = ToBt(amount);
    if (!turn) {
        switch (mode) {
            case ForceMode::Force: body.applyCentralForce(a); break;
            // Dividing by the inverse mass multiplies by the mass: 3 m/s^2 on 2 kg becomes 6 N.
            // Kinematic bodies, whose inverse mass is 0, have already returned.
            case ForceMode::Acceleration: body.applyCentralForce(a / body.getInvMass()); break;
            case ForceMode::Impulse: body.applyCentralImpulse(a); break;
            case ForceMode::VelocityChange:
                body.setLinearVelocity(body.getLinearVelocity() + a * body.getLinearFactor());
                break;
        }
    } else {
        switch (mode) {
            case ForceMode::Force: body.applyTorque(a); break;
            case ForceMode::Acceleration: {
                // Torque = inertia x angular acceleration, in the body's principal frame.
                const btMatrix3x3& basis = body.getWorldTransform().getBasis();
                const btVector3 inv = body.getInvInertiaDiagLocal();
                // A vector times a matrix uses the transpose, which turns the world-space value
                // into the body's frame; basis * local turns it back. An axis with zero inverse
                // inertia gets no torque, which avoids dividing by 0.
                btVector3 local = a * basis;
                local.setValue(inv.x() > 0 ? local.x() / inv.x() : 0, inv.y() > 0 ? local.y() / inv.y() : 0,
                               inv.z() > 0 ? local.z() / inv.z() : 0);
                body.applyTorque(basis * local);
                break;
            }
            case ForceMode::Impulse: body.applyTorqueImpulse(a); break;
            case ForceMode::VelocityChange:
                body.setAngularVelocity(body.getAngularVelocity() + a * body.getAngularFactor());
                break;
        }
    }
    // Bullet's apply calls do not wake a sleeping body, so the push would have no effect without
    // this.
    body.activate(true);
}

}  // namespace hg
