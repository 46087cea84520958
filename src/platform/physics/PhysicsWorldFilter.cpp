// Which pairs Bullet tests at all: category masks, and a body's own parts kept apart.
#include "platform/physics/internal/PhysicsWorldImpl.h"

namespace hg {

int PhysicsWorld::Impl::MaskOf(int category) {
    switch (category) {
        case kSolidStatic: return kSolidDynamic | kTriggerBody;
        case kSolidKinematic: return kSolidDynamic | kTriggerStatic | kTriggerBody;
        case kTriggerStatic: return kSolidKinematic | kSolidDynamic | kTriggerBody;
        default: return kAllCategories;
    }
}

int PhysicsWorld::Impl::MaskOf(int category, const Collider& c) {
    const int mask = MaskOf(category);
    return c.isTrigger && !c.meetsTriggers ? mask & ~(kTriggerStatic | kTriggerBody) : mask;
}

bool PhysicsWorld::Impl::PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) {
        return false;
    }
    const int body0 = static_cast<const btCollisionObject*>(p0->m_clientObject)->getUserIndex2();
    const int body1 = static_cast<const btCollisionObject*>(p1->m_clientObject)->getUserIndex2();
    return body0 < 0 || body0 != body1;
}

}  // namespace hg
