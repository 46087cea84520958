// Pairs with a trigger: whether the two shapes touch, as Bullet's own test would find it
// (closer than the contact breaking threshold), from the distance between their cores
// alone. One contact point per touching shape pair tells the contact pass that they touch.
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "platform/physics/internal/PhysicsWorldImpl.h"

namespace hg {

namespace {

bool IsTrigger(const btCollisionObjectWrapper* w) { return !w->getCollisionObject()->hasContactResponse(); }

class TriggerTouch final : public btActivatingCollisionAlgorithm {
public:
    TriggerTouch(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* a,
                 const btCollisionObjectWrapper* b)
        : btActivatingCollisionAlgorithm(info, a, b), manifold(info.m_manifold) {}

    ~TriggerTouch() override {
        if (ownsManifold) m_dispatcher->releaseManifold(manifold);
    }

    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, const btDispatcherInfo&,
                          btManifoldResult* result) override {
        if (!manifold) {
            manifold = m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject());
            ownsManifold = true;
        }
        result->setPersistentManifold(manifold);
        ForgetPointsOf(a, b);
        const auto* shapeA = static_cast<const btConvexShape*>(a->getCollisionShape());
        const auto* shapeB = static_cast<const btConvexShape*>(b->getCollisionShape());
        const btTransform& poseA = a->getWorldTransform();
        const btTransform& poseB = b->getWorldTransform();
        btGjkEpaSolver2::sResults found;
        const btVector3 guess = poseB.getOrigin() - poseA.getOrigin();
        if (!btGjkEpaSolver2::Distance(shapeA, poseA, shapeB, poseB, guess, found)) {
            // The cores overlap (or the test gave up, which only near-touching shapes do).
            result->addContactPoint(btVector3(0, 1, 0), poseB.getOrigin(), 0);
            return;
        }
        const btScalar gap = found.distance - shapeA->getMargin() - shapeB->getMargin();
        if (gap >= manifold->getContactBreakingThreshold()) return;
        const btVector3 between = found.witnesses[0] - found.witnesses[1];
        const btVector3 normalOnB = between.fuzzyZero() ? btVector3(0, 1, 0) : between.normalized();
        result->addContactPoint(normalOnB, found.witnesses[1] + normalOnB * shapeB->getMargin(), gap);
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }

    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (ownsManifold && manifold) manifolds.push_back(manifold);
    }

private:
    // Each step asks afresh. A manifold of its own holds only this pair's point; one shared
    // with the other parts of a compound or a mesh holds this part's point beside theirs.
    void ForgetPointsOf(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) {
        if (ownsManifold) {
            manifold->clearManifold();
            return;
        }
        const bool swapped = manifold->getBody0() != a->getCollisionObject();
        const int index0 = swapped ? b->m_index : a->m_index;
        const int index1 = swapped ? a->m_index : b->m_index;
        for (int i = manifold->getNumContacts() - 1; i >= 0; --i) {
            const btManifoldPoint& point = manifold->getContactPoint(i);
            if (point.m_index0 == index0 && point.m_index1 == index1) manifold->removeContactPoint(i);
        }
    }

    btPersistentManifold* manifold;
    bool ownsManifold = false;
};

}  // namespace

btCollisionAlgorithm* TriggerTouchDispatcher::findAlgorithm(const btCollisionObjectWrapper* a,
                                                            const btCollisionObjectWrapper* b,
                                                            btPersistentManifold* shared,
                                                            ebtDispatcherQueryType type) {
    const bool touchOnly = type == BT_CONTACT_POINT_ALGORITHMS && (IsTrigger(a) || IsTrigger(b)) &&
                           a->getCollisionShape()->isConvex() && b->getCollisionShape()->isConvex();
    if (!touchOnly) return btCollisionDispatcher::findAlgorithm(a, b, shared, type);
    btCollisionAlgorithmConstructionInfo info(this, 0);
    info.m_manifold = shared;
    return new (allocateCollisionAlgorithm(sizeof(TriggerTouch))) TriggerTouch(info, a, b);
}

}  // namespace hg
