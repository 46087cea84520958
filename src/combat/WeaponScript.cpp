/*
 * Gives one shot its sound and flash and registers the numbers of the weapon.
 * RangedWeapons::FireWeapon calls Fire before its sphere cast, so both appear whether or not the
 * shot hits; the damage and the burst count are handled there.
 */
#include "combat/WeaponScript.h"

#include "platform/audio/AudioSource.h"

namespace hg {

void WeaponScript::Fire() {
    if (auto* source = Get<AudioSource>()) source->PlayOneShot(fireSound);
    // Both effects are optional: a weapon without an audio source or flash still shoots.
    if (muzzleFlash) muzzleFlash->SetActive(true);
}

void WeaponScript::Describe(TypeInfo<WeaponScript>& t) {
    t.base<Behaviour>()
        .field("damage", &WeaponScript::damage)
        .field("Weapon_Attack_Range", &WeaponScript::Weapon_Attack_Range)
        .field("attack_Per_Busts", &WeaponScript::attack_Per_Busts)
        .field("remainingBurst", &WeaponScript::remainingBurst)
        .field("fireRate", &WeaponScript::fireRate)
        .field("hasWeapon", &WeaponScript::hasWeapon)
        .field("projectile_template", &WeaponScript::projectile_template)
        .field("fireSound", &WeaponScript::fireSound)
        .field("muzzleFlash", &WeaponScript::muzzleFlash)
        .method("Fire", &WeaponScript::Fire);
}
HG_REGISTER_TYPE(WeaponScript)

}  // namespace hg
