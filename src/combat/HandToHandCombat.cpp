/*
 * Makes the two punch settings available by name through Describe and adds no behaviour of its
 * own.
 */
#include "combat/HandToHandCombat.h"

namespace hg {

void HandToHandCombat::Describe(TypeInfo<HandToHandCombat>& t) {
    t.base<Behaviour>()
        .field("Hand2Hand_AttackRange", &HandToHandCombat::Hand2Hand_AttackRange)
        .field("Hand2Hand_Attack_Speed", &HandToHandCombat::Hand2Hand_Attack_Speed);
}
HG_REGISTER_TYPE(HandToHandCombat)

}  // namespace hg
