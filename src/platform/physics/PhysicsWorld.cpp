// The physics world's surface: the engine's subsystem, components joining and leaving,
// what a Rigidbody asks of its Bullet body, the queries and gravity. The jobs behind
// it live in the PhysicsWorld*.cpp files named in internal/PhysicsWorldImpl.h.
#include "platform/physics/PhysicsWorld.h"

#include <glm/geometric.hpp>

#include <algorithm>

#include "platform/core/Assert.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/internal/PhysicsWorldImpl.h"

namespace hg {

namespace {
constexpr Vec3 kDefaultGravity{0, -9.81f, 0};
}  // namespace

// The overlap filter keeps a pointer back to this Impl, so the Impl has to stay at one address;
// PhysicsWorld holds it through a unique_ptr.
PhysicsWorld::Impl::Impl() {
    filter.world = this;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Bounds of sleeping objects stay as they are; whatever moves them updates them.
    world.setForceUpdateAllAabbs(false);
    world.setGravity(ToBt(kDefaultGravity));
}

// Bullet's world holds plain pointers to these objects, so they leave it before the entries that
// own them are destroyed. Free slots are passed to TakeOut too, so it must cope with an entry that
// has no body.
PhysicsWorld::Impl::~Impl() {
    for (auto& b : bodies) TakeOut(b);
    for (auto& c : colliders) {
        if (c.object) world.removeCollisionObject(c.object.get());
    }
}

PhysicsWorld::PhysicsWorld(Engine&) : impl(std::make_unique<Impl>()) {}

// Components can outlive the world. Slot -1 marks them as outside it, so a later Add or Remove
// does not mistake an old index for a live entry.
PhysicsWorld::~PhysicsWorld() {
    for (auto& e : impl->colliders) {
        if (e.collider) e.collider->slot = -1;
    }
    for (auto& b : impl->bodies) {
        if (b.rigidbody) b.rigidbody->slot = -1;
    }
}

PhysicsWorld* PhysicsWorld::Current() { return Engine::Find<PhysicsWorld>(); }

void PhysicsWorld::PhysicsStep(float seconds) {
    Impl& w = *impl;
    w.SyncAll();
    // Taken after the sync and before the solver changes them, because enter and stay events
    // report these velocities. A ball that lands at 5 m/s and is stopped by the step still reports
    // 5 on entering.
    for (Impl::BodyEntry& b : w.bodies) {
        if (b.rigidbody && b.inWorld) b.velocityBeforeStep = Impl::ToVec(b.body->getLinearVelocity());
    }
    // With 0 substeps Bullet advances by exactly the given time in one step, without its own time
    // accumulator.
    w.world.stepSimulation(seconds, 0);
    w.WriteBackPoses();
    w.GatherTouching();
    w.ListEvents();
    // The entry is looked up by index and the size read again in each round, so no iterator is
    // held across Deliver.
    for (size_t i = 0; i < w.events.size(); ++i) w.Deliver(w.events[i]);
}

// Adding a collider twice does nothing. Its serial is given at the first Add and kept through
// Remove, so a collider that leaves and rejoins keeps its place in the ordering even if it gets
// another slot.
void PhysicsWorld::Add(Collider& collider) {
    Impl& w = *impl;
    if (collider.slot >= 0) return;
    if (collider.serial == 0) collider.serial = w.nextSerial++;
    int slot = 0;
    if (!w.freeColliders.empty()) {
        slot = w.freeColliders.back();
        w.freeColliders.pop_back();
    } else {
        slot = static_cast<int>(w.colliders.size());
        w.colliders.emplace_back();
    }
    w.colliders[slot] = Impl::ColliderEntry{};
    w.colliders[slot].collider = &collider;
    w.colliders[slot].transform = &collider.GetTransform();
    collider.slot = slot;
    // The owning body and the shape are both only queued here, so the entry is not complete when
    // Add returns.
    w.QueueResolve(slot);
    w.QueueBuild(slot);
}

// Contacts are dropped while the slot still belongs to this collider. If they stayed, the next
// collider to reuse the slot would inherit them.
void PhysicsWorld::Remove(Collider& collider) {
    Impl& w = *impl;
    const int slot = collider.slot;
    if (slot < 0) return;
    w.EndContactsOf(slot);
    w.TearDown(slot);
    w.colliders[slot] = Impl::ColliderEntry{};
    w.freeColliders.push_back(slot);
    collider.slot = -1;
}

void PhysicsWorld::Add(Rigidbody& rb) {
    Impl& w = *impl;
    if (rb.slot >= 0) return;
    int slot = 0;
    if (!w.freeBodies.empty()) {
        slot = w.freeBodies.back();
        w.freeBodies.pop_back();
    } else {
        slot = static_cast<int>(w.bodies.size());
        w.bodies.emplace_back();
    }
    Impl::BodyEntry& b = w.bodies[slot];
    b = Impl::BodyEntry{};
    b.rigidbody = &rb;
    // Mass 1 and the empty shape are placeholders until the queued rebuild sets the real ones. The
    // body exists from here on so that it can hold velocities before then.
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &w.emptyShape);
    b.body = std::make_unique<btRigidBody>(info);
    // A negative user index marks the object of a Rigidbody; the contact code then reads the
    // body's slot from the second index.
    b.body->setUserIndex(-1);
    b.body->setUserIndex2(slot);
    b.body->setLinearVelocity(Impl::ToBt(rb.storedVelocity));
    b.body->setAngularVelocity(Impl::ToBt(rb.storedAngularVelocity));
    // Recorded now so that the first Rebuild sees no change of kind, which would zero the
    // velocities just restored.
    b.applied.kinematic = rb.isKinematic;
    rb.slot = slot;
    w.QueueRebuild(slot);
    // Colliders below it now belong to it (or already did).
    for (Collider* c : rb.Owner().GetAllInChildren<Collider>()) {
        if (c->slot >= 0) w.QueueResolve(c->slot);
    }
}

void PhysicsWorld::Remove(Rigidbody& rb) {
    Impl& w = *impl;
    const int slot = rb.slot;
    if (slot < 0) return;
    Impl::BodyEntry& b = w.bodies[slot];
    // Kept on the component, since the Bullet body is destroyed below; the next Add hands them to
    // the new body.
    rb.storedVelocity = Impl::ToVec(b.body->getLinearVelocity());
    rb.storedAngularVelocity = Impl::ToVec(b.body->getAngularVelocity());
    w.TakeOut(b);
    // Its colliders go to the next body up, or become static.
    std::vector<int> members = b.solids;
    members.insert(members.end(), b.carried.begin(), b.carried.end());
    // The list is a copy, so the loop does not depend on what TearDown does to the body's own
    // lists. Clearing the body index before queueing leaves no collider pointing at the slot about
    // to be freed.
    for (int s : members) {
        w.TearDown(s);
        w.colliders[s].body = -1;
        w.QueueResolve(s);
        w.QueueBuild(s);
    }
    w.bodies[slot] = Impl::BodyEntry{};
    w.freeBodies.push_back(slot);
    rb.slot = -1;
}

// The slot is used unchecked here and in the other Rigidbody calls, so the body must be in the
// world; slot -1 would index before the array.
Vec3 PhysicsWorld::LinearVelocity(const Rigidbody& rb) {
    impl->Flush();
    return Impl::ToVec(impl->bodies[rb.slot].body->getLinearVelocity());
}

// Kinematic bodies and non-finite velocities are left alone. The linear factor is 0 on frozen
// axes, so with X frozen (3, 4, 0) becomes (0, 4, 0). Waking the body matters because a sleeping
// one would not move.
void PhysicsWorld::SetLinearVelocity(Rigidbody& rb, Vec3 velocity) {
    impl->Flush();
    btRigidBody& body = *impl->bodies[rb.slot].body;
    if (rb.isKinematic || !Impl::Finite(velocity)) return;
    body.setLinearVelocity(Impl::ToBt(velocity) * body.getLinearFactor());
    body.activate(true);
}

Vec3 PhysicsWorld::AngularVelocity(const Rigidbody& rb) {
    impl->Flush();
    return Impl::ToVec(impl->bodies[rb.slot].body->getAngularVelocity());
}

void PhysicsWorld::SetAngularVelocity(Rigidbody& rb, Vec3 velocity) {
    impl->Flush();
    btRigidBody& body = *impl->bodies[rb.slot].body;
    if (rb.isKinematic || !Impl::Finite(velocity)) return;
    body.setAngularVelocity(Impl::ToBt(velocity) * body.getAngularFactor());
    body.activate(true);
}

void PhysicsWorld::Push(Rigidbody& rb, Vec3 amount, ForceMode mode, bool turn) { impl->Push(rb, amount, mode, turn); }

// Only notes the target; the body stays where it is for now. Position and rotation are stored
// apart, so giving one keeps a pending target for the other, and a second call replaces the first.
void PhysicsWorld::Move(Rigidbody& rb, const Vec3* position, const Quat* rotation) {
    Impl::BodyEntry& b = impl->bodies[rb.slot];
    if (position && Impl::Finite(*position)) b.movePosition = *position;
    if (rotation) b.moveRotation = glm::normalize(*rotation);
}

bool PhysicsWorld::IsSleeping(const Rigidbody& rb) {
    impl->Flush();
    return impl->bodies[rb.slot].body->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::SetSleeping(Rigidbody& rb, bool sleeping) {
    impl->Flush();
    btRigidBody& body = *impl->bodies[rb.slot].body;
    if (rb.isKinematic) return;
    if (!sleeping) {
        body.activate(true);
        return;
    }
    // Motion is cleared before sleeping, so a body woken later does not carry on with its old
    // velocity.
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.setActivationState(ISLAND_SLEEPING);
}

// Free slots have no collider and are skipped. Slots are reused, so their order says nothing about
// joining: a collider with serial 3 may sit in slot 0, ahead of serial 2, and the sort puts it
// back behind.
std::vector<Collider*> PhysicsWorld::Colliders() const {
    std::vector<Collider*> out;
    for (const auto& e : impl->colliders) {
        if (e.collider) out.push_back(e.collider);
    }
    std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) { return a->serial < b->serial; });
    return out;
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask) {
    return impl->Raycast(origin, direction, hit, maxDistance, mask);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask) {
    // The hits land in a list inside impl, which gives the result its size, so the copy has to
    // follow before another query refills that list.
    impl->RayHitsAll(origin, direction, maxDistance, mask);
    std::vector<RaycastHit> out(impl->rayHits.size());
    impl->CopyRayHits(origin, direction, maxDistance, out);
    return out;
}

int PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, std::span<RaycastHit> hits, float maxDistance,
                             LayerMask mask) {
    impl->RayHitsAll(origin, direction, maxDistance, mask);
    return impl->CopyRayHits(origin, direction, maxDistance, hits);
}

bool PhysicsWorld::SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
                              LayerMask mask) {
    return impl->SphereCast(origin, radius, direction, hit, maxDistance, mask, nullptr);
}

bool PhysicsWorld::SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
                              LayerMask mask, const Collider* ignored) {
    return impl->SphereCast(origin, radius, direction, hit, maxDistance, mask, ignored);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 center, float radius, LayerMask mask) {
    impl->OverlapSlots(center, radius, mask);
    std::vector<Collider*> out(impl->overlapSlots.size());
    impl->CopyOverlaps(out);
    return out;
}

int PhysicsWorld::OverlapSphere(Vec3 center, float radius, std::span<Collider*> results, LayerMask mask) {
    impl->OverlapSlots(center, radius, mask);
    return impl->CopyOverlaps(results);
}

void PhysicsWorld::SyncTransforms() { impl->SyncAll(); }

Vec3 PhysicsWorld::Gravity() const { return Impl::ToVec(impl->world.getGravity()); }

// A non-finite vector leaves the old gravity in place. Bodies with useGravity off carry a flag
// that keeps Bullet from passing the new value on to them.
void PhysicsWorld::SetGravity(Vec3 gravity) {
    if (!Impl::Finite(gravity)) return;
    impl->world.setGravity(Impl::ToBt(gravity));
}

HG_REGISTER_SUBSYSTEM(PhysicsWorld)

}  // namespace hg
