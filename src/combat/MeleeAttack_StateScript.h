#pragma once
// MeleeAttack_StateScript: the damage window of a melee attack state. Times are the
// state's normalized time (1 is one pass of its clip). The owner's window opens once
// each time the state is entered, when the time reaches [startDamage, endDamage]; it
// closes after endDamage, or earlier when a hit closes it, and stays closed for the
// rest of that pass, so one swing hurts at most once. After allowMovementAt the
// attack counts as over (every later update says so again).
#include "platform/animation/StateBehaviour.h"

namespace hg {

enum class CharacterType { Player = 0, EnemyAlternate_AI = 1 };

class MeleeAttack_StateScript : public StateBehaviour {
public:
    float startDamage = 0;
    float endDamage = 0;
    float allowMovementAt = 0;
    CharacterType characterType = CharacterType::Player;

    // The player's swing: "MeleeAttackID" back to 0 and the weapon's swing sound.
    void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer) override;
    void OnStateUpdate(Animator& animator, const AnimatorStateInfo& state, int layer) override;

    static void Describe(TypeInfo<MeleeAttack_StateScript>& t);

private:
    bool openedThisPass = false;
};

HG_ENUM_NAMES(CharacterType, {"Player", 0}, {"EnemyAlternate_AI", 1})

}  // namespace hg
