// Which pairs Bullet tests at all: category masks, a body's own parts kept apart, and
// contact layers.
#include "platform/assets/Layers.h"
#include "platform/core/Log.h"
#include "platform/physics/internal/PhysicsWorldImpl.h"

namespace hg {

// A pair is tested only when each side's mask names the other's category, so leaving a category
// out of one mask is enough to drop the pair. Static solids and static triggers skip each other
// this way, and so do two kinematic solids.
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
    // One trigger without meetsTriggers is enough to end a trigger pair, whatever the other one's
    // mask says.
    return c.isTrigger && !c.meetsTriggers ? mask & ~(kTriggerStatic | kTriggerBody) : mask;
}

bool PhysicsWorld::Impl::PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) {
        return false;
    }
    const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    const int body0 = o0->getUserIndex2();
    const int body1 = o1->getUserIndex2();
    // Colliders without a body carry -1 here, so two of them are not mistaken for parts of one
    // body.
    if (body0 >= 0 && body0 == body1) return false;
    return LayersMeet(world->LayerBitsOf(*o0), world->LayerBitsOf(*o1));
}

PhysicsWorld::Impl::LayerBits PhysicsWorld::Impl::LayerBitsOf(const btCollisionObject& object) const {
    // An object of a single collider has its slot as user index; a body's object has none and
    // answers with the union of its solid parts.
    if (object.getUserIndex() >= 0) return colliders[object.getUserIndex()].layers;
    LayerBits bits;
    for (int s : bodies[object.getUserIndex2()].solids) {
        bits.layers |= colliders[s].layers.layers;
        bits.meets |= colliders[s].layers.meets;
    }
    return bits;
}

uint32_t PhysicsWorld::Impl::ContactMaskOf(const Collider& c) {
    // An empty list means every layer, but a list of unknown names only gives 0: no layer at all.
    if (c.contactLayers.empty()) return ~0u;
    uint32_t mask = 0;
    for (const std::string& name : c.contactLayers) {
        const int layer = Layers::NameToLayer(name);
        if (layer >= 0) {
            mask |= 1u << layer;
        } else {
            Log::Error("collider on \"" + c.Owner().Name() + "\": contactLayers names no layer \"" + name + "\"");
        }
    }
    return mask;
}

}  // namespace hg
