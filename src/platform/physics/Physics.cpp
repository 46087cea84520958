/*
 * Forwards queries and gravity to the current physics world and supplies a harmless answer when
 * there is none: false, an empty vector, 0 or a zero vector. The world is looked up on every call,
 * so no pointer to it outlives a restart. Queries that fill a single RaycastHit reset it first,
 * while the span versions leave the caller's buffer alone when no world is running. The overloads
 * without a hit run the full query and discard the details.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace hg {

void RaycastHit::Describe(TypeInfo<RaycastHit>& t) {
    t.field("collider", &RaycastHit::collider)
        .field("rigidbody", &RaycastHit::rigidbody)
        .field("point", &RaycastHit::point)
        .field("normal", &RaycastHit::normal)
        .field("distance", &RaycastHit::distance);
}
HG_REGISTER_TYPE(RaycastHit)

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask) {
    // Cleared before the world is looked up, so a reused `hit` can't carry an earlier result past
    // a miss or an absent world.
    hit = RaycastHit{};
    PhysicsWorld* world = PhysicsWorld::Current();
    return world && world->Raycast(origin, direction, hit, maxDistance, mask);
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, mask);
}

std::vector<RaycastHit> Physics::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask) {
    PhysicsWorld* world = PhysicsWorld::Current();
    return world ? world->RaycastAll(origin, direction, maxDistance, mask) : std::vector<RaycastHit>{};
}

int Physics::RaycastAll(Vec3 origin, Vec3 direction, std::span<RaycastHit> hits, float maxDistance, LayerMask mask) {
    PhysicsWorld* world = PhysicsWorld::Current();
    // Zero tells the caller that no element of `hits` was written, so older contents must not be
    // read as results.
    return world ? world->RaycastAll(origin, direction, hits, maxDistance, mask) : 0;
}

bool Physics::Linecast(Vec3 from, Vec3 to, RaycastHit& hit, LayerMask mask) {
    // Needed here as well as in Raycast, because a zero-length segment returns below without
    // reaching it.
    hit = RaycastHit{};
    const float length = Math::Distance(from, to);
    // The direction is passed unnormalized, and the length becomes the distance limit: from (0, 0,
    // 0) to (0, 0, 5) casts along (0, 0, 5) for at most 5 units. Equal end points give no
    // direction to cast along, so they count as a miss.
    return length > 0 && Raycast(from, to - from, hit, length, mask);
}

bool Physics::Linecast(Vec3 from, Vec3 to, LayerMask mask) {
    RaycastHit hit;
    return Linecast(from, to, hit, mask);
}

bool Physics::SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
                         LayerMask mask) {
    hit = RaycastHit{};
    PhysicsWorld* world = PhysicsWorld::Current();
    return world && world->SphereCast(origin, radius, direction, hit, maxDistance, mask);
}

bool Physics::SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
                         LayerMask mask, const Collider& ignored) {
    hit = RaycastHit{};
    PhysicsWorld* world = PhysicsWorld::Current();
    // `ignored` is taken by reference, so this overload always names a collider; the one above
    // passes none.
    return world && world->SphereCast(origin, radius, direction, hit, maxDistance, mask, &ignored);
}

std::vector<Collider*> Physics::OverlapSphere(Vec3 center, float radius, LayerMask mask) {
    PhysicsWorld* world = PhysicsWorld::Current();
    return world ? world->OverlapSphere(center, radius, mask) : std::vector<Collider*>{};
}

int Physics::OverlapSphere(Vec3 center, float radius, std::span<Collider*> results, LayerMask mask) {
    PhysicsWorld* world = PhysicsWorld::Current();
    // As with the span version of RaycastAll, the return value is the count of valid entries at
    // the front of `results`.
    return world ? world->OverlapSphere(center, radius, results, mask) : 0;
}

void Physics::SyncTransforms() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->SyncTransforms();
}

Vec3 Physics::Gravity() {
    PhysicsWorld* world = PhysicsWorld::Current();
    // A zero result can mean either that no world is running or that gravity was set to zero.
    return world ? world->Gravity() : Vec3(0);
}

void Physics::SetGravity(Vec3 gravity) {
    // Without a world the value is dropped, not kept for the next one, so set gravity once the
    // world is running.
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->SetGravity(gravity);
}

}  // namespace hg
