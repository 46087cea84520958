#pragma once
// HandToHandCombat: an enemy's punch settings.
#include "platform/core/Core.h"

namespace hg {

class HandToHandCombat : public Behaviour {
public:
    float Hand2Hand_AttackRange = 0;   // carried as data; the punch reach is a fixed 0.7
    float Hand2Hand_Attack_Speed = 3;  // seconds of game time between punches

    static void Describe(TypeInfo<HandToHandCombat>& t);
};

}  // namespace hg
