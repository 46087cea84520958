/*
 * Makes a character chase a target by passing its position to the NavAgent and the resulting
 * velocity to the CharacterMover, once per physics step.
 */
#include "platform/navigation/AIFollow.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/navigation/CharacterMover.h"
#include "platform/navigation/NavAgent.h"

namespace hg {

void AIFollow::OnPhysicsStep() {
    if (!agent) agent = Get<NavAgent>();
    if (!mover) mover = Get<CharacterMover>();
    NavAgent* a = agent.Get();
    Vec3 velocity(0);
    if (Transform* t = target.Get(); t && a) {
        a->SetDestination(t->Position());
        // Comes from the crowd's last update; the destination set just above counts from the next
        // one.
        velocity = a->DesiredVelocity();
    }
    if (CharacterMover* m = mover.Get(); m && m->IsActiveAndEnabled()) m->Move(velocity);
}

void AIFollow::Describe(TypeInfo<AIFollow>& t) {
    t.base<Behaviour>().field("target", &AIFollow::target).method("SetTarget", &AIFollow::SetTarget);
}
HG_REGISTER_TYPE(AIFollow)

}  // namespace hg
