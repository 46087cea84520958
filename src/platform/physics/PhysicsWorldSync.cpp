// Keeping Bullet in step with the scene: before a step, changed components and settings
// are picked up and moved Transforms carried over; after it, moving bodies write their
// poses back to their Transforms.
#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/internal/PhysicsWorldImpl.h"

namespace hg {

namespace {
uint64_t Mix(uint64_t h, uint64_t v) { return h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2)); }

// Within rounding of each other: what a pose read back and asked for again comes to.
bool SamePose(const btTransform& a, const btTransform& b) {
    constexpr btScalar kApart = 1e-6f;  // scene units, and quaternion components
    const btQuaternion qa = a.getRotation();
    const btQuaternion qb = b.getRotation();
    const btScalar turn = std::min((qa - qb).length2(), (qa + qb).length2());
    return (a.getOrigin() - b.getOrigin()).length2() < kApart * kApart && turn < kApart * kApart;
}
}  // namespace

using Impl = PhysicsWorld::Impl;

Impl::Stamp Impl::StampOf(const SceneObject& object, const SceneObject* stop) {
    Stamp s;
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        if (o == stop) return s;
        const Transform& t = o->GetTransform();
        const ObjectId id = t.Id();
        s.structure = Mix(s.structure, static_cast<uint64_t>(id.slot) << 32 | id.generation);
        s.motion = Mix(s.motion, t.Version());
    }
    s.reached = stop == nullptr;
    return s;
}

btTransform Impl::WorldPoseOf(const SceneObject& object) {
    const Transform& t = object.GetTransform();
    return ToBt(t.Position(), t.Rotation());
}

void Impl::Teleport(BodyEntry& b, const btTransform& bodyPose) {
    b.body->setWorldTransform(bodyPose);
    b.body->setInterpolationWorldTransform(bodyPose);
    b.body->activate(true);
}

void Impl::SyncBodies() {
    for (size_t slot = 0; slot < bodies.size(); ++slot) {
        BodyEntry& b = bodies[slot];
        if (!b.rigidbody) continue;
        if (MassOrKindChanged(b)) {
            TakeOut(b);
            QueueRebuild(static_cast<int>(slot));
        } else if (MotionSettingsChanged(b)) {
            ApplyMotionSettings(b);
        }
    }
    Flush();
    for (size_t slot = 0; slot < bodies.size(); ++slot) {
        BodyEntry& b = bodies[slot];
        if (!b.rigidbody || !b.inWorld) continue;
        const SceneObject& object = b.rigidbody->Owner();
        const uint32_t moved = object.GetTransform().WorldVersion();
        const Stamp stamp = moved == b.worldVersion ? b.stamp : StampOf(object, nullptr);
        b.worldVersion = moved;
        if (stamp != b.stamp) {
            b.stamp = stamp;
            const Transform& t = object.GetTransform();
            const Vec3 scale = t.LossyScale();
            if (!Same(scale, b.scale)) {
                b.scale = scale;
                for (int s : b.solids) QueueBuild(s);
                for (int s : b.carried) QueueBuild(s);
            }
            const btTransform target = ToBt(t.Position(), t.Rotation()) * b.offset;
            if (!(target == b.body->getWorldTransform())) Teleport(b, target);
        }
        if (b.movePosition || b.moveRotation) {
            const btTransform current = BodyObjectPose(b);
            btTransform objectPose = current;
            if (b.movePosition) objectPose.setOrigin(ToBt(*b.movePosition));
            if (b.moveRotation) objectPose.setRotation(ToBt(*b.moveRotation));
            b.movePosition.reset();
            b.moveRotation.reset();
            if (b.rigidbody->isKinematic) {
                // Asked to stay where it is: no move, so an idle body may sleep.
                if (SamePose(objectPose, current)) continue;
                // Only the target: Bullet gives the body the velocity that gets it there.
                b.body->setWorldTransform(objectPose * b.offset);
                b.body->activate(true);
                b.movedThisStep = true;
            } else {
                Teleport(b, objectPose * b.offset);
            }
        }
    }
}

void Impl::SyncColliders() {
    // Every collider's check reads its component and its Transform, scattered over the
    // heap; those of the entries a little ahead are fetched while this one is checked.
    constexpr size_t kFetchAhead = 8;
    for (size_t i = 0; i < colliders.size(); ++i) {
        if (i + kFetchAhead < colliders.size()) {
            const ColliderEntry& ahead = colliders[i + kFetchAhead];
            if (ahead.collider) {
                // The shape's fields: the base's, then its own class's right after them.
                __builtin_prefetch(&ahead.collider->center);
                __builtin_prefetch(&ahead.collider->contactLayers + 1);
            }
            if (ahead.transform) ahead.transform->PrefetchWorldVersion();
        }
        const int slot = static_cast<int>(i);
        ColliderEntry& e = colliders[i];
        if (!e.collider || e.build || e.resolve) continue;
        Collider& c = *e.collider;
        if (!StillShaped(c, e.key)) {
            if (c.isTrigger != e.key.isTrigger) EndContactsOf(slot);
            QueueBuild(slot);
            continue;
        }
        // An unmoved Transform keeps its collider where Bullet has it.
        const uint32_t moved = e.transform->WorldVersion();
        if (moved == e.worldVersion) continue;
        e.worldVersion = moved;
        const Stamp stamp = StampOf(c.Owner(), BodyObject(e.body));
        if (stamp == e.stamp) continue;
        if (!stamp.reached || stamp.structure != e.stamp.structure) QueueResolve(slot);
        e.stamp = stamp;
        if (!e.shape) continue;
        const ColliderPose pose = c.WorldPose();
        if (!Same(pose.scale, e.scale)) {
            QueueBuild(slot);
            continue;
        }
        if (e.body < 0) {
            if (Same(pose.position, e.pose.position) && Same(pose.rotation, e.pose.rotation)) continue;
            e.pose = pose;
            e.object->setWorldTransform(ToBt(pose.position, pose.rotation));
            world.updateSingleAabb(e.object.get());
            continue;
        }
        BodyEntry& b = bodies[e.body];
        e.local = WorldPoseOf(b.rigidbody->Owner()).inverseTimes(ToBt(pose.position, pose.rotation));
        if (!b.inWorld) continue;
        if (e.object) {
            PlaceCarried(b, e);
            continue;
        }
        if (b.compound) {
            const auto child = std::find(b.solids.begin(), b.solids.end(), slot) - b.solids.begin();
            b.compound->updateChildTransform(static_cast<int>(child), e.local, true);
            b.body->activate(true);
        } else {
            // The one collider moved within its object: the object stays, the body shifts.
            const btTransform objectPose = BodyObjectPose(b);
            b.offset = e.local;
            b.offsetInverse = e.local.inverse();
            Teleport(b, objectPose * b.offset);
        }
    }
    Flush();
}

void Impl::PlaceCarried(const BodyEntry& b, ColliderEntry& e) {
    const btTransform pose = BodyObjectPose(b) * e.local;
    e.object->setWorldTransform(pose);
    e.object->setInterpolationWorldTransform(pose);
    world.updateSingleAabb(e.object.get());
}

// A sleeping body's colliders sleep with it: Bullet then leaves their bounds alone and
// tests them only against things awake. They are placed once more as the body falls asleep.
void Impl::MoveCarriedColliders() {
    for (BodyEntry& b : bodies) {
        if (!b.rigidbody || !b.inWorld || b.carried.empty()) continue;
        const bool awake = b.body->isActive();
        if (!awake && b.carriedAsleep) continue;
        b.carriedAsleep = !awake;
        const btTransform objectPose = BodyObjectPose(b);
        for (int s : b.carried) {
            ColliderEntry& e = colliders[s];
            if (!e.object || (!awake && !e.object->isActive())) continue;
            const btTransform pose = objectPose * e.local;
            e.object->setWorldTransform(pose);
            e.object->setInterpolationWorldTransform(pose);
            if (awake) {
                e.object->forceActivationState(ACTIVE_TAG);
            } else {
                world.updateSingleAabb(e.object.get());
                e.object->forceActivationState(ISLAND_SLEEPING);
            }
        }
    }
}

void Impl::SyncAll() {
    Flush();
    SyncBodies();
    SyncColliders();
    MoveCarriedColliders();
}

// Bullet never puts a kinematic body to sleep: one that stood still through a step
// (its velocity then reads 0) sleeps here until it is moved.
void Impl::WriteBackPoses() {
    for (BodyEntry& b : bodies) {
        if (!b.rigidbody || !b.inWorld) continue;
        if (b.rigidbody->isKinematic && !b.movedThisStep) {
            if (b.body->isActive()) b.body->setActivationState(ISLAND_SLEEPING);
            continue;
        }
        if (!b.body->isActive()) continue;
        b.movedThisStep = false;
        const btTransform pose = BodyObjectPose(b);
        SceneObject& object = b.rigidbody->Owner();
        object.GetTransform().SetPositionAndRotation(ToVec(pose.getOrigin()), ToQuat(pose.getRotation()));
        b.stamp = StampOf(object, nullptr);
        b.worldVersion = object.GetTransform().WorldVersion();
    }
}

}  // namespace hg
