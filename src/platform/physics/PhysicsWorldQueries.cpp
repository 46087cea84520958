// Rays, sphere sweeps and sphere overlaps against the world's colliders. Hits and
// overlaps gather into the world's own scratch lists, so queries allocate nothing
// once those have grown to what a level needs.
#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

#include "platform/physics/internal/PhysicsWorldImpl.h"

namespace hg {

using Impl = PhysicsWorld::Impl;

// A body's object may hold parts on several layers, so it passes here whatever the mask;
// HitCollider checks the layer once the part that was hit is known.
bool Impl::Queryable(const btCollisionObject* object, LayerMask mask) const {
    if (!object->hasContactResponse()) return false;  // triggers
    const int slot = object->getUserIndex();
    return slot < 0 || mask.Contains(colliders[slot].collider->Layer());
}

// Turns a Bullet hit into a collider slot, or -1 when no collider is found or its layer is masked
// out. Bullet may pass no shape info, and part 0 is then asked for.
int Impl::HitCollider(const btCollisionObject* object, const btCollisionWorld::LocalShapeInfo* info,
                      LayerMask mask) const {
    const int slot = ColliderOf(object, info ? info->m_triangleIndex : 0);
    if (slot < 0 || !mask.Contains(colliders[slot].collider->Layer())) return -1;
    return slot;
}

// A distance that takes a cast from `origin` past everything in the broadphase's bounds: per axis
// the farther side, then the length of the three, plus 1 to spare. From the centre of bounds
// running from -10 to 10 on each axis that is about 17.3 + 1 = 18.3.
float Impl::Reach(Vec3 origin) const {
    btVector3 lo;
    btVector3 hi;
    broadphase.getBroadphaseAabb(lo, hi);
    const Vec3 far = glm::max(glm::abs(origin - ToVec(lo)), glm::abs(origin - ToVec(hi)));
    return glm::length(far) + 1.0f;
}

// Keeps the closest hit, or every hit.
struct Impl::RayCallback final : btCollisionWorld::RayResultCallback {
    RayCallback(const Impl& world, LayerMask mask, std::vector<RayHit>* all, const btVector3& from,
                const btVector3& to)
        : world(world), mask(mask), all(all), from(from), delta(to - from) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!world.Queryable(object, mask)) return false;
        return all || !EntersBeyondClosest(*object);
    }

    // The ray reaches the object's bounds, as they are where the object stands now,
    // only beyond the closest hit so far: nothing of it can be nearer, so its shape is
    // not tested. The slack keeps rounding from ever leaving out a nearer hit.
    bool EntersBeyondClosest(const btCollisionObject& object) const {
        constexpr btScalar kSlack = 1e-4f;
        // The fraction stays at 1 until a hit is kept, and until then there is nothing to compare
        // with.
        if (!(m_closestHitFraction < 1)) return false;
        btVector3 lo;
        btVector3 hi;
        object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
        btScalar enter = 0;
        for (int axis = 0; axis < 3; ++axis) {
            const btScalar d = delta[axis];
            // A ray that does not move along this axis has no crossing to divide for. Skipping the
            // axis can only make `enter` smaller, so the object is tested rather than lost.
            if (d == 0) continue;
            const btScalar a = (lo[axis] - from[axis]) / d;
            const btScalar b = (hi[axis] - from[axis]) / d;
            // The ray is inside the box only once it has entered on every axis, so the latest
            // entry counts; min picks the near side whichever way the ray runs. With from 0, delta
            // 100 and a box from 30 to 40, `enter` is 0.3, and a closest hit at 0.2 rules the box
            // out.
            enter = std::max(enter, std::min(a, b));
        }
        return enter > m_closestHitFraction + kSlack;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const int slot = world.HitCollider(r.m_collisionObject, r.m_localShapeInfo, mask);
        // A refused hit leaves the fraction alone, so a masked-out collider does not hide what
        // lies behind it.
        if (slot < 0) return m_closestHitFraction;
        // A normal in the object's own space needs only the object's rotation, not its position.
        const btVector3 normal = normalInWorldSpace
                                     ? r.m_hitNormalLocal
                                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        RayHit hit{slot, r.m_hitFraction, Math::Normalized(ToVec(normal))};
        m_collisionObject = r.m_collisionObject;
        if (all) {
            all->push_back(hit);
            // The ray is not shortened when gathering, or Bullet would drop the hits farther
            // along.
            return m_closestHitFraction;
        }
        closest = hit;
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }

    const Impl& world;
    LayerMask mask;
    // Null to keep only the closest hit; otherwise each accepted hit is appended here.
    std::vector<RayHit>* all;
    btVector3 from;
    // The whole ray, not a unit direction, so that dividing by it gives the same 0 to 1 fractions
    // Bullet reports.
    btVector3 delta;
    RayHit closest;
};

// Keeps the nearest hit of a swept sphere, with its contact point: unlike a ray's, that point does
// not lie on the path of the centre.
struct Impl::SweepCallback final : btCollisionWorld::ConvexResultCallback {
    SweepCallback(const Impl& world, LayerMask mask, const btCollisionObject* ignored)
        : world(world), mask(mask), ignored(ignored) {}

    // The ignored object is left out here, before Bullet works out that the sphere
    // starts inside it.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object != ignored && world.Queryable(object, mask);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        // A hit at the very start is a collider the sphere began inside: it passes out of it.
        if (!(r.m_hitFraction > 0) || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        const int slot = world.HitCollider(r.m_hitCollisionObject, r.m_localShapeInfo, mask);
        if (slot < 0) return m_closestHitFraction;
        const btVector3 normal = normalInWorldSpace
                                     ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        closest = {slot, r.m_hitFraction, Math::Normalized(ToVec(normal))};
        // Bullet gives a sweep's hit point in world space despite the field's name, so it is not
        // transformed.
        point = ToVec(r.m_hitPointLocal);
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }

    const Impl& world;
    LayerMask mask;
    const btCollisionObject* ignored;
    RayHit closest;
    Vec3 point{0};
};

// Gathers the slot of each touching collider once per contact point, so a slot can appear several
// times; OverlapSlots removes the repeats.
struct Impl::OverlapCallback final : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const Impl& world, LayerMask mask, const btCollisionObject* probe, std::vector<int>& found)
        : world(world), mask(mask), probe(probe), found(found) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return world.Queryable(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask);
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet also reports points still a little apart; a positive distance is a gap, not an
        // overlap.
        if (cp.getDistance() > 0) return 0;
        // The probe can come as either object of the pair, and the part index has to be taken from
        // the same side as the other object.
        const bool probeFirst = w0->getCollisionObject() == probe;
        const btCollisionObject* other = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        const int slot = world.ColliderOf(other, probeFirst ? index1 : index0);
        if (slot >= 0 && mask.Contains(world.colliders[slot].collider->Layer())) found.push_back(slot);
        return 0;
    }

    const Impl& world;
    LayerMask mask;
    const btCollisionObject* probe;
    std::vector<int>& found;
};

// Checks and normalises a cast's input in place. The comparisons are written negated so that NaN
// fails them too, and an infinite maxDistance is accepted because Reach then makes it finite.
bool Impl::PrepareCast(Vec3 origin, Vec3& direction, float& maxDistance) const {
    if (!Finite(origin) || !Finite(direction) || !(maxDistance > 0)) return false;
    const float length = glm::length(direction);
    if (!(length > 0)) return false;
    // With unit length, a hit's fraction times maxDistance is a distance in world units.
    direction /= length;
    maxDistance = std::min(maxDistance, Reach(origin));
    return true;
}

void Impl::FillHit(const RayHit& h, Vec3 point, float distance, RaycastHit& hit) const {
    hit.collider = Ref<Collider>(colliders[h.slot].collider);
    hit.rigidbody = RigidbodyOf(h.slot);
    hit.point = point;
    hit.normal = h.normal;
    hit.distance = distance;
}

bool Impl::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask) {
    // Queued collider edits must reach Bullet first, or the ray would test shapes from before
    // them.
    Flush();
    hit = RaycastHit{};
    if (!PrepareCast(origin, direction, maxDistance)) return false;
    const btVector3 from = ToBt(origin);
    const btVector3 end = ToBt(origin + direction * maxDistance);
    RayCallback callback(*this, mask, nullptr, from, end);
    world.rayTest(from, end, callback);
    if (callback.closest.slot < 0) return false;
    // Fractions are of the distance really cast, which PrepareCast may have shortened: 0.25 of 40
    // is 10.
    const float distance = callback.closest.fraction * maxDistance;
    FillHit(callback.closest, origin + direction * distance, distance, hit);
    return true;
}

// Fills rayHits for CopyRayHits. Direction and maxDistance are references because the stored
// fractions only make sense with the values PrepareCast leaves in them; the caller must pass those
// same values on.
void Impl::RayHitsAll(Vec3 origin, Vec3& direction, float& maxDistance, LayerMask mask) {
    Flush();
    // Cleared before the input is checked, so a refused cast leaves no hits of an earlier one.
    rayHits.clear();
    if (!PrepareCast(origin, direction, maxDistance)) return;
    const btVector3 from = ToBt(origin);
    const btVector3 end = ToBt(origin + direction * maxDistance);
    RayCallback callback(*this, mask, &rayHits, from, end);
    world.rayTest(from, end, callback);
    // Nearest first; a collider crossed more than once (a mesh) counts at its nearest.
    std::sort(rayHits.begin(), rayHits.end(), [&](const RayHit& a, const RayHit& b) {
        if (a.fraction != b.fraction) return a.fraction < b.fraction;
        // Equal fractions fall back to the serial, so the order does not hang on the order in
        // which Bullet visits objects.
        return colliders[a.slot].collider->serial < colliders[b.slot].collider->serial;
    });
    // Packs the list in place. It is sorted already, so the first hit of a slot is its nearest:
    // slots 4, 7, 4 become 4, 7.
    size_t kept = 0;
    for (const RayHit& h : rayHits) {
        const auto end = rayHits.begin() + static_cast<std::ptrdiff_t>(kept);
        if (std::none_of(rayHits.begin(), end, [&](const RayHit& k) { return k.slot == h.slot; })) {
            rayHits[kept++] = h;
        }
    }
    rayHits.resize(kept);
}

// Takes the origin given to RayHitsAll and the direction and distance it left behind. A span too
// short for all hits gets the nearest ones; the return value is the number written.
int Impl::CopyRayHits(Vec3 origin, Vec3 direction, float maxDistance, std::span<RaycastHit> hits) const {
    const size_t count = std::min(hits.size(), rayHits.size());
    for (size_t i = 0; i < count; ++i) {
        const float distance = rayHits[i].fraction * maxDistance;
        FillHit(rayHits[i], origin + direction * distance, distance, hits[i]);
    }
    return static_cast<int>(count);
}

bool Impl::SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
                      LayerMask mask, const Collider* ignored) {
    // A radius of zero or less, or NaN, leaves no sphere to sweep, so a plain ray is cast.
    if (!(radius > 0)) return Raycast(origin, direction, hit, maxDistance, mask);
    Flush();
    hit = RaycastHit{};
    if (!PrepareCast(origin, direction, maxDistance)) return false;
    btSphereShape sphere(radius);
    // Only a live collider with a slot is looked up; any other has nothing in the world to leave
    // out.
    const bool ignoredInWorld = ignored && ignored->slot >= 0 && ignored->IsLive();
    SweepCallback callback(*this, mask, ignoredInWorld ? ObjectOf(ignored->slot) : nullptr);
    const btQuaternion still(0, 0, 0, 1);
    world.convexSweepTest(&sphere, btTransform(still, ToBt(origin)),
                          btTransform(still, ToBt(origin + direction * maxDistance)), callback);
    if (callback.closest.slot < 0) return false;
    // The distance is how far the sphere's centre travels before touching, not how far the contact
    // point is from the origin.
    FillHit(callback.closest, callback.point, callback.closest.fraction * maxDistance, hit);
    return true;
}

void Impl::OverlapSlots(Vec3 center, float radius, LayerMask mask) {
    Flush();
    overlapSlots.clear();
    // A radius of 0 is allowed and tests a point; negative, NaN and infinite ones leave the list
    // empty.
    if (!Finite(center) || !(radius >= 0) || !std::isfinite(radius)) return;
    btSphereShape sphere(radius);
    // The probe is never added to the world; it and its shape need to last only for the
    // contactTest call.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion(0, 0, 0, 1), ToBt(center)));
    OverlapCallback callback(*this, mask, &probe, overlapSlots);
    world.contactTest(&probe, callback);
    // Sorting by serial gives a steady order and also brings repeats of a slot together, which
    // std::unique needs: 5, 2, 5 becomes 5, 5, 2 or 2, 5, 5 before the repeat goes.
    std::sort(overlapSlots.begin(), overlapSlots.end(),
              [&](int a, int b) { return colliders[a].collider->serial < colliders[b].collider->serial; });
    overlapSlots.erase(std::unique(overlapSlots.begin(), overlapSlots.end()), overlapSlots.end());
}

// Copies from the last OverlapSlots, so it must run before another overlap query refills the list.
// Colliders beyond the span's size are left out, and the count returned is what was written.
int Impl::CopyOverlaps(std::span<Collider*> results) const {
    const size_t count = std::min(results.size(), overlapSlots.size());
    for (size_t i = 0; i < count; ++i) results[i] = colliders[overlapSlots[i]].collider;
    return static_cast<int>(count);
}

}  // namespace hg
