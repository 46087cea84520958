/*
 * Turns trigger contact into a blow on the player. Entering and staying run the same checks
 * against the owner's `hitting` flag, and a landed blow clears that flag, so further contact does
 * nothing until it is set again.
 */
#include "combat/HitCheck.h"

#include <algorithm>

#include "enemies/EnemyAI_Alternate.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "player/PlayerController.h"

namespace hg {

namespace {
// An owner with some other attack type matches neither pair and gets false.
bool FitsOwner(AttackType box, ATTACK_TYPE owner) {
    return (owner == ATTACK_TYPE::HandToHand && box == AttackType::Hand2Hand) ||
           (owner == ATTACK_TYPE::MeleeWeapon && box == AttackType::MeleeWeapon);
}
}  // namespace

void HitCheck::OnTriggerEnter(Collider& other) {
    SceneObject& target = other.Owner();
    if (std::find(HitObjectTags.begin(), HitObjectTags.end(), target.Tag()) == HitObjectTags.end()) return;
    EnemyAI_Alternate* owner = eai.Get();
    if (!owner || !owner->hitting) return;
    auto* controller = target.Get<PlayerController>();
    if (!controller || controller->currentHealth <= 0) return;
    // Returning here leaves the window open: a fist touching the player while the owner swings a
    // weapon does not use up the weapon's blow.
    if (!FitsOwner(Attack_Type, owner->Current_Attack_Type)) return;
    controller->CustomDamage(damage);
    // The flag sits on the owner, so its other boxes are shut out too.
    owner->hitting = false;
    if (!hitAudio.empty()) {
        const AudioClip& clip = hitAudio[Random::Range(0, static_cast<int>(hitAudio.size()))];
        if (auto* source = owner->Get<AudioSource>()) source->PlayOneShot(clip);
    }
}

void HitCheck::OnTriggerStay(Collider& other) { OnTriggerEnter(other); }

void HitCheck::Describe(TypeInfo<HitCheck>& t) {
    t.base<Behaviour>()
        .field("Attack_Type", &HitCheck::Attack_Type)
        .field("Weapon_ReHit_Time", &HitCheck::Weapon_ReHit_Time)
        .field("Weapon_Attack_Range", &HitCheck::Weapon_Attack_Range)
        .field("MeleeWeapon_Animation", &HitCheck::MeleeWeapon_Animation)
        .field("hasWeapon", &HitCheck::hasWeapon)
        .field("eai", &HitCheck::eai)
        .field("HitObjectTags", &HitCheck::HitObjectTags)
        .field("damage", &HitCheck::damage)
        .field("hitAudio", &HitCheck::hitAudio);
}
HG_REGISTER_TYPE(HitCheck)

}  // namespace hg
