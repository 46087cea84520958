// A step's contacts: the pairs Bullet keeps touching points for, told apart per
// collider, compared with the last step's to list enters, stays and exits.
#include <algorithm>

#include "platform/physics/internal/PhysicsWorldImpl.h"

namespace hg {

using Impl = PhysicsWorld::Impl;

// The pairs vanish without an exit event, since ListEvents finds exits by going through active.
// Erasing keeps the remaining pairs in key order, which ListEvents needs.
void Impl::EndContactsOf(int slot) {
    std::erase_if(active, [slot](const Pair& p) { return p.a == slot || p.b == slot; });
}

void Impl::AddTouching(int c0, int c1, const btPersistentManifold* manifold) {
    if (c0 < 0 || c1 < 0 || c0 == c1) return;
    const ColliderEntry& e0 = colliders[c0];
    const ColliderEntry& e1 = colliders[c1];
    // A body's object answers the broadphase for all its parts; each part's own layers count.
    if (!LayersMeet(e0.layers, e1.layers)) return;
    Pair p;
    const uint32_t s0 = e0.collider->serial;
    const uint32_t s1 = e1.collider->serial;
    // Bullet may report two colliders in either order, so the one with the lower serial becomes a.
    // Serials 7 and 3 give the key 3 << 32 | 7 both ways round, and sorting by key follows the
    // serials.
    p.a = s0 < s1 ? c0 : c1;
    p.b = s0 < s1 ? c1 : c0;
    p.key = static_cast<uint64_t>(std::min(s0, s1)) << 32 | std::max(s0, s1);
    p.trigger = e0.key.isTrigger || e1.key.isTrigger;
    p.manifold = manifold;
    touching.push_back(p);
}

// Fills touching with one entry per collider pair, sorted by key. Manifolds without points are
// skipped, since Bullet also keeps them for shapes that are merely near each other.
void Impl::GatherTouching() {
    touching.clear();
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        // The sign is tested first because the second index is a body slot only when the first is
        // negative. A body with several solids has one Bullet object for them, so the points of
        // one manifold may belong to different colliders and are looked at singly.
        const bool split0 = o0->getUserIndex() < 0 && bodies[o0->getUserIndex2()].solids.size() > 1;
        const bool split1 = o1->getUserIndex() < 0 && bodies[o1->getUserIndex2()].solids.size() > 1;
        if (!split0 && !split1) {
            AddTouching(ColliderOf(o0, 0), ColliderOf(o1, 0), m);
            continue;
        }
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            AddTouching(ColliderOf(o0, pt.m_index0), ColliderOf(o1, pt.m_index1), m);
        }
    }
    auto byKey = [](const Pair& x, const Pair& y) { return x.key < y.key; };
    std::sort(touching.begin(), touching.end(), byKey);
    // Four points between the same two colliders give four equal keys, which the sort has put side
    // by side; one of them stays.
    touching.erase(
        std::unique(touching.begin(), touching.end(), [](const Pair& x, const Pair& y) { return x.key == y.key; }),
        touching.end());
    // Bullet forgets a compound child's contact cache as soon as the child's bounds
    // stop overlapping the other shape's, which happens to a body resting exactly
    // on the ground. Such pairs are asked about directly before they count as parted.
    const size_t found = touching.size();
    for (const Pair& p : active) {
        if (!InSplitBody(p.a) && !InSplitBody(p.b)) continue;
        // The search covers just the part found above, because pairs appended in this loop are not
        // in order yet.
        if (std::binary_search(touching.begin(), touching.begin() + found, p, byKey)) continue;
        // The pair comes from active, so its manifold is null. That holds up because its key is in
        // active too, and ListEvents copies points just for pairs that are not.
        if (StillTouching(p)) touching.push_back(p);
    }
    if (touching.size() != found) std::sort(touching.begin(), touching.end(), byKey);
}

// A collider with a Bullet object of its own is not part of the compound, even if it belongs to a
// body, so its contacts need no second look.
bool Impl::InSplitBody(int slot) const {
    const ColliderEntry& e = colliders[slot];
    return e.body >= 0 && !e.object && bodies[e.body].solids.size() > 1;
}

// Gives null for a collider that has no object and whose body is absent or out of the Bullet
// world; StillTouching takes that as parted.
btCollisionObject* Impl::ObjectOf(int slot) const {
    const ColliderEntry& e = colliders[slot];
    if (e.object) return e.object.get();
    return e.body >= 0 && bodies[e.body].inWorld ? bodies[e.body].body.get() : nullptr;
}

namespace {
// Whether Bullet finds the pair's two colliders touching now.
struct PairCheck final : btCollisionWorld::ContactResultCallback {
    PairCheck(const Impl& world, const Impl::Pair& pair) : world(world), pair(pair) {
        // Bullet's general limit for keeping a contact point, so shapes resting with a tiny gap
        // still count as touching.
        m_closestDistanceThreshold = gContactBreakingThreshold;
    }
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        const int c0 = world.ColliderOf(w0->getCollisionObject(), index0);
        const int c1 = world.ColliderOf(w1->getCollisionObject(), index1);
        // The test covers whole objects, so other parts of a compound report here too, and in
        // either order.
        if ((c0 == pair.a && c1 == pair.b) || (c0 == pair.b && c1 == pair.a)) touching = true;
        return 0;
    }
    const Impl& world;
    const Impl::Pair& pair;
    bool touching = false;
};
}  // namespace

bool Impl::StillTouching(const Pair& p) {
    btCollisionObject* a = ObjectOf(p.a);
    btCollisionObject* b = ObjectOf(p.b);
    if (!a || !b) return false;
    PairCheck check(*this, p);
    world.contactPairTest(a, b, check);
    return check.touching;
}

// A collider without a body is static and has velocity 0. The value from before the step shows the
// speed of an impact, which the solver has changed by the time events are listed.
Vec3 Impl::VelocityOf(int colliderSlot, bool beforeStep) const {
    const int body = colliders[colliderSlot].body;
    if (body < 0) return Vec3(0);
    const BodyEntry& b = bodies[body];
    return beforeStep ? b.velocityBeforeStep : ToVec(b.body->getLinearVelocity());
}

Ref<Rigidbody> Impl::RigidbodyOf(int colliderSlot) const {
    const int body = colliders[colliderSlot].body;
    return body >= 0 ? Ref<Rigidbody>(bodies[body].rigidbody) : Ref<Rigidbody>();
}

// The pair's slots must still be occupied, which EndContactsOf sees to for old pairs. Use the
// returned reference before the next AddEvent, as growing the list may move its entries.
Impl::ContactEvent& Impl::AddEvent(ContactKind kind, const Pair& p, bool beforeStep) {
    ContactEvent& ev = events.emplace_back();
    ev.kind = kind;
    ev.a = Ref<Collider>(colliders[p.a].collider);
    ev.b = Ref<Collider>(colliders[p.b].collider);
    ev.bodyA = RigidbodyOf(p.a);
    ev.bodyB = RigidbodyOf(p.b);
    ev.velocityA = VelocityOf(p.a, beforeStep);
    ev.velocityB = VelocityOf(p.b, beforeStep);
    return ev;
}

// Needs a pair with a live manifold. Points of other parts of a compound are passed over, and
// normals are turned to point from b toward a, whichever order Bullet has them in.
void Impl::CopyPoints(const Pair& p, ContactEvent& ev) const {
    const btPersistentManifold& m = *p.manifold;
    ev.pointCount = 0;
    for (int j = 0; j < m.getNumContacts() && ev.pointCount < Collision::kMaxContacts; ++j) {
        const btManifoldPoint& pt = m.getContactPoint(j);
        const int c0 = ColliderOf(m.getBody0(), pt.m_index0);
        const int c1 = ColliderOf(m.getBody1(), pt.m_index1);
        if (!((c0 == p.a && c1 == p.b) || (c0 == p.b && c1 == p.a))) continue;
        // Bullet's normal points from body 1 toward body 0.
        const Vec3 normal = ToVec(pt.m_normalWorldOnB) * (c0 == p.a ? 1.0f : -1.0f);
        ev.points[ev.pointCount++] = {ToVec((pt.m_positionWorldOnA + pt.m_positionWorldOnB) * 0.5f), normal,
                                      pt.getDistance()};
    }
    // Separation is negative where shapes overlap, so the deepest point comes first: -0.03 before
    // 0.01.
    std::sort(ev.points.begin(), ev.points.begin() + ev.pointCount,
              [](const ContactPoint& x, const ContactPoint& y) { return x.separation < y.separation; });
}

// Compares active, the last step's pairs, with touching, both sorted by key, in three passes that
// give exits, then enters, then trigger stays. With keys 1 and 2 before and 2 and 3 now, 1 exits,
// 3 enters, and 2 gives a stay if it is a trigger.
void Impl::ListEvents() {
    events.clear();
    size_t i = 0;
    size_t j = 0;
    while (i < active.size() || j < touching.size()) {
        if (j == touching.size() || (i < active.size() && active[i].key < touching[j].key)) {
            const Pair& gone = active[i++];
            // Exits carry the velocities after the step, unlike enters and stays.
            AddEvent(gone.trigger ? ContactKind::TriggerExit : ContactKind::CollisionExit, gone, false);
        } else if (i == active.size() || touching[j].key < active[i].key) {
            ++j;
        } else {
            ++i;
            ++j;
        }
    }
    i = 0;
    for (const Pair& now : touching) {
        while (i < active.size() && active[i].key < now.key) ++i;
        const bool wasTouching = i < active.size() && active[i].key == now.key;
        if (!wasTouching) {
            ContactEvent& ev = AddEvent(now.trigger ? ContactKind::TriggerEnter : ContactKind::CollisionEnter, now, true);
            if (!now.trigger) CopyPoints(now, ev);
        }
    }
    i = 0;
    for (const Pair& now : touching) {
        if (!now.trigger) continue;
        while (i < active.size() && active[i].key < now.key) ++i;
        if (i < active.size() && active[i].key == now.key) AddEvent(ContactKind::TriggerStay, now, true);
    }
    active.swap(touching);
    // Bullet may free or reuse a manifold in a later step, so the pointers are not kept past this
    // one.
    for (Pair& p : active) p.manifold = nullptr;
}

}  // namespace hg
