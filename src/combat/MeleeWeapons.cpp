/*
 * Readies an enemy's carried melee weapons: EnemyAI_Alternate fills the list in InitializeWeapons
 * and then asks for the equip through EquipByAttackType.
 */
#include "combat/MeleeWeapons.h"

#include "combat/HitCheck.h"
#include "enemies/EnemyAI_Alternate.h"
#include "platform/navigation/NavAgent.h"

namespace hg {

void MeleeWeapons::OnCreate() { eai = Get<EnemyAI_Alternate>(); }

void MeleeWeapons::EquipMeleeWeapon() {
    if (!eai) return;
    eai->Current_Attack_Type = ATTACK_TYPE::MeleeWeapon;
    for (const Ref<HitCheck>& weapon : AvailableMeleeWeapon) {
        if (!weapon || !weapon->hasWeapon) continue;
        Current_Equipped_Weapon = weapon;
        weapon->Owner().SetActive(true);
        // Each carried weapon overwrites the distance of the one before, so the agent ends with
        // the range of the weapon in use; with none carried the old distance stays.
        if (eai->nma) eai->nma->stoppingDistance = weapon->Weapon_Attack_Range;
    }
}

void MeleeWeapons::Describe(TypeInfo<MeleeWeapons>& t) {
    t.base<Behaviour>()
        .field("eai", &MeleeWeapons::eai)
        .field("AvailableMeleeWeapon", &MeleeWeapons::AvailableMeleeWeapon)
        .field("Current_Equipped_Weapon", &MeleeWeapons::Current_Equipped_Weapon)
        .method("EquipMeleeWeapon", &MeleeWeapons::EquipMeleeWeapon);
}
HG_REGISTER_TYPE(MeleeWeapons)

}  // namespace hg
