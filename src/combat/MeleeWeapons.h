#pragma once
// MeleeWeapons: the melee weapons an enemy carries under its right forearm.
#include <vector>

#include "platform/core/Core.h"

namespace hg {

class EnemyAI_Alternate;
class HitCheck;

class MeleeWeapons : public Behaviour {
public:
    Ref<EnemyAI_Alternate> eai;  // the owner, on creation
    std::vector<Ref<HitCheck>> AvailableMeleeWeapon;  // filled by InitializeWeapons
    Ref<HitCheck> Current_Equipped_Weapon;

    void OnCreate() override;

    // Every carried weapon shows; the last one in the list is the one in use.
    void EquipMeleeWeapon();

    static void Describe(TypeInfo<MeleeWeapons>& t);
};

}  // namespace hg
