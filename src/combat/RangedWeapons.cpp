/*
 * Equips an enemy's firearms and fires them in bursts. EnemyAI_Alternate sets isFiring and calls
 * FireButton; the animation answers with Fire, which starts the FireWeapon routine. That routine
 * repeats itself until the weapon's remainingBurst is used up, then clears isFiring so that the
 * enemy can ask again. Projectiles are launched separately by Instantiate_Projectile and do not
 * count toward the burst.
 */
#include "combat/RangedWeapons.h"

#include <algorithm>

#include "combat/WeaponScript.h"
#include "enemies/EnemyAI_Alternate.h"
#include "platform/animation/Animator.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "player/PlayerController.h"

namespace hg {

namespace {
constexpr float kShotRadius = 0.2f;
constexpr float kShotReach = 100;
constexpr float kBurstRestSeconds = 3;
constexpr float kProjectileSpeed = 20;
}  // namespace

void RangedWeapons::OnCreate() { eai = Get<EnemyAI_Alternate>(); }

void RangedWeapons::EquipRangedWeapon() {
    if (!eai) return;
    eai->Current_Attack_Type = ATTACK_TYPE::RangedWeapon;
    for (const Ref<WeaponScript>& weapon : AvailableRangedWeapons) {
        if (!weapon || !weapon->hasWeapon) continue;
        Current_Equipped_Weapon = weapon;
        weapon->Owner().SetActive(true);
        // Overwritten by each later carried weapon, so the agent keeps the range of the one left
        // in Current_Equipped_Weapon.
        if (eai->nma) eai->nma->stoppingDistance = weapon->Weapon_Attack_Range;
    }
}

void RangedWeapons::FireButton() {
    if (eai && eai->animator) eai->animator->SetTrigger("Fire");
}

void RangedWeapons::Fire() { StartRoutine("FireWeapon"); }

// A run starts its successor itself; the chain ends when a run finds no equipped weapon or
// finishes a burst.
Routine RangedWeapons::FireWeapon() {
    WeaponScript* weapon = Current_Equipped_Weapon.Get();
    if (!weapon) co_return;
    weapon->Fire();
    if (RayCast_Pos) {
        const Transform& muzzle = RayCast_Pos->GetTransform();
        if (Physics::SphereCast(muzzle.Position(), kShotRadius, muzzle.Forward(), hit, kShotReach)) {
            SceneObject& target = hit.collider->Owner();
            // The target has to pass both tests: its tag must be listed in enemyTags and be
            // "Player". An empty list therefore lets no shot hurt.
            const bool hurtable = std::find(enemyTags.begin(), enemyTags.end(), target.Tag()) != enemyTags.end();
            if (hurtable && target.CompareTag("Player")) {
                if (auto* controller = target.GetInParent<PlayerController>()) controller->CustomDamage(weapon->damage);
                --weapon->remainingBurst;
            }
        }
    }
    // With a burst of 3, hits take the count to 2, 1 and 0, and the third hit leads to the rest.
    // Shots that miss leave the count alone and so lengthen the burst.
    if (weapon->remainingBurst <= 0) {
        co_await Wait::Seconds(kBurstRestSeconds);
        isFiring = false;
        // Looked up again because the equipped weapon may have changed or gone during the rest;
        // the refill goes to the one held now.
        if ((weapon = Current_Equipped_Weapon.Get())) weapon->remainingBurst = weapon->attack_Per_Busts;
        co_return;
    }
    co_await Wait::Seconds(weapon->fireRate);
    StartRoutine("FireWeapon");
}

void RangedWeapons::Instantiate_Projectile() {
    const WeaponScript* weapon = Current_Equipped_Weapon.Get();
    if (!weapon || !weapon->projectile_template || !RayCast_Pos) return;
    const Transform& muzzle = RayCast_Pos->GetTransform();
    SceneObject& projectile = SceneObject::Copy(*weapon->projectile_template, muzzle.Position(), muzzle.Rotation());
    // The copy was given the muzzle's rotation, so its own forward axis is the muzzle's.
    if (auto* body = projectile.Get<Rigidbody>()) body->SetVelocity(projectile.GetTransform().Forward() * kProjectileSpeed);
}

// Fire animations call it at their end; the enemy's firing keeps no animator bool.
void RangedWeapons::SetAnimatorFireBoolFalse() {}

Routine RangedWeapons::ResetBurstLimit() {
    co_await Wait::Seconds(kBurstRestSeconds);
    // Changes the size of later refills, not remainingBurst, so a burst under way keeps its count.
    if (Current_Equipped_Weapon) Current_Equipped_Weapon->attack_Per_Busts = 1;
}

void RangedWeapons::Describe(TypeInfo<RangedWeapons>& t) {
    t.base<Behaviour>()
        .field("eai", &RangedWeapons::eai)
        .field("AvailableRangedWeapons", &RangedWeapons::AvailableRangedWeapons)
        .field("Current_Equipped_Weapon", &RangedWeapons::Current_Equipped_Weapon)
        .field("RayCast_Pos", &RangedWeapons::RayCast_Pos)
        .field("enemyTags", &RangedWeapons::enemyTags)
        .field("isFiring", &RangedWeapons::isFiring)
        .field("hit", &RangedWeapons::hit)
        .method("EquipRangedWeapon", &RangedWeapons::EquipRangedWeapon)
        .method("FireButton", &RangedWeapons::FireButton)
        .method("Fire", &RangedWeapons::Fire)
        .method("Instantiate_Projectile", &RangedWeapons::Instantiate_Projectile)
        .method("SetAnimatorFireBoolFalse", &RangedWeapons::SetAnimatorFireBoolFalse)
        .routine("FireWeapon", &RangedWeapons::FireWeapon)
        .routine("ResetBurstLimit", &RangedWeapons::ResetBurstLimit);
}
HG_REGISTER_TYPE(RangedWeapons)

}  // namespace hg
