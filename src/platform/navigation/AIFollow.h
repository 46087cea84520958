#pragma once
// AIFollow: walks its character to `target` over the navigation mesh. Each physics
// step with a target it sends its object's NavAgent to the target's position and
// moves the character through its object's CharacterMover by the agent's desired
// velocity; without a target it moves the character by zero. The agent's speed sets
// the pace and its stopping distance how close the character comes.
#include "platform/core/Behaviour.h"

namespace hg {

class CharacterMover;
class NavAgent;
class Transform;

class AIFollow final : public Behaviour {
public:
    Ref<Transform> target;  // what to walk to; empty: stand

    void SetTarget(Ref<Transform> newTarget) { target = newTarget; }
    void OnPhysicsStep() override;

    static void Describe(TypeInfo<AIFollow>& t);

private:
    Ref<NavAgent> agent;
    Ref<CharacterMover> mover;
};

}  // namespace hg
