// Outlines of the world's colliders for the debug view, coloured by what they are.
#include "platform/physics/internal/PhysicsWorldImpl.h"

namespace hg {

void PhysicsWorld::AppendDebugLines(std::vector<DebugLine>& lines) const {
    constexpr Color kStatic{0.3f, 0.9f, 0.3f, 1};
    constexpr Color kTrigger{1.0f, 0.85f, 0.2f, 1};
    constexpr Color kDynamic{0.3f, 0.6f, 1.0f, 1};
    constexpr Color kAsleep{0.55f, 0.55f, 0.6f, 1};
    constexpr Color kKinematic{0.9f, 0.35f, 0.9f, 1};
    std::vector<LineSegment> outline;
    for (Collider* c : Colliders()) {
        // Colliders() returns just the colliders that hold a slot, so the index is valid.
        const Impl::ColliderEntry& e = impl->colliders[c->slot];
        Color color = kStatic;
        // Checked before the body, so a trigger on a moving body is still drawn as a trigger.
        if (c->isTrigger) {
            color = kTrigger;
        } else if (e.body >= 0) {
            const Impl::BodyEntry& b = impl->bodies[e.body];
            // Kinematic is tested before sleep, so a kinematic body keeps its colour even while
            // Bullet has it asleep.
            color = b.rigidbody->isKinematic                          ? kKinematic
                    : b.body->getActivationState() == ISLAND_SLEEPING ? kAsleep
                                                                      : kDynamic;
        }
        // AppendOutline adds to the list, so without this the previous collider's lines would be
        // drawn again in this one's colour.
        outline.clear();
        c->AppendOutline(outline);
        for (const LineSegment& s : outline) lines.push_back({s.from, s.to, color});
    }
}

}  // namespace hg
