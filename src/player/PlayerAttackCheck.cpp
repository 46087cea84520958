/*
 * Filters trigger contacts by tag, kind of hit box and the player's hit window, then passes the
 * hit to an enemy or a prop. The swing sound is separate and is started by its own call.
 */
#include "player/PlayerAttackCheck.h"

#include <algorithm>

#include "combat/PropHealth.h"
#include "enemies/EnemyAI_Alternate.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "player/PlayerScript.h"

namespace hg {

void PlayerAttackCheck::OnTriggerEnter(Collider& other) {
    const std::string& tag = other.Owner().Tag();
    // An empty tag list matches nothing, so such a box never deals damage by contact.
    if (std::find(targetTags.begin(), targetTags.end(), tag) == targetTags.end()) return;
    if (hittingObject != HittingObject::specialMelee || !ps || !ps->meleeHitting) return;
    ApplyDamage(other);
}

// Also callable by name through Describe; a direct call skips the tag and hit window checks,
// leaving only the enemy's own canBeHit.
void PlayerAttackCheck::ApplyDamage(Ref<Collider> col) {
    if (!col) return;
    SceneObject& object = col->Owner();
    if (auto* enemy = object.Get<EnemyAI_Alternate>()) {
        if (!enemy->canBeHit) return;
        enemy->SetCanBeHit();
        enemy->GetHit(damage, showBlood);
    } else if (auto* prop = object.Get<PropHealth>()) {
        // A prop is told only that it was hit; the damage amount and the blood setting go to
        // enemies alone.
        prop->GetDamage();
    }
}

void PlayerAttackCheck::AttackSound() {
    auto* source = Get<AudioSource>();
    // Returning while the source plays keeps repeated calls from restarting the sound.
    if (!source || source->IsPlaying()) return;
    source->Play();
    Log::Write(LogLevel::Debug, "Sound");
}

void PlayerAttackCheck::Describe(TypeInfo<PlayerAttackCheck>& t) {
    t.base<Behaviour>()
        .field("hittingObject", &PlayerAttackCheck::hittingObject)
        .field("ps", &PlayerAttackCheck::ps)
        .field("targetTags", &PlayerAttackCheck::targetTags)
        .field("damage", &PlayerAttackCheck::damage)
        .field("MeleeAttack_ID", &PlayerAttackCheck::MeleeAttack_ID)
        .field("isAvailable", &PlayerAttackCheck::isAvailable)
        .field("showBlood", &PlayerAttackCheck::showBlood)
        .field("weaponSprite", &PlayerAttackCheck::weaponSprite)
        .method("ApplyDamage", &PlayerAttackCheck::ApplyDamage)
        .method("AttackSound", &PlayerAttackCheck::AttackSound);
}
HG_REGISTER_TYPE(PlayerAttackCheck)

}  // namespace hg
