#pragma once
// RangeThrowAttack_StateScript: the fire window of the player's throw states, in the
// state's normalized time. Inside [startFire, endFire] the player throws (once per
// attack); after endFire, and after allowMovementAt, the throw is over. It acts only
// for the player.
#include "combat/MeleeAttack_StateScript.h"

namespace hg {

class RangeThrowAttack_StateScript : public StateBehaviour {
public:
    float startFire = 0;
    float endFire = 0;
    float allowMovementAt = 0;
    CharacterType characterType = CharacterType::Player;

    // The throw weapon's sound.
    void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer) override;
    void OnStateUpdate(Animator& animator, const AnimatorStateInfo& state, int layer) override;

    static void Describe(TypeInfo<RangeThrowAttack_StateScript>& t);
};

}  // namespace hg
