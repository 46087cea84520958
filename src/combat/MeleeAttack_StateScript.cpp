/*
 * Turns the playback time of an attack animation into calls that open and close the owner's melee
 * hitting. Entering the state clears openedThisPass; each update then compares the normalized time
 * with the window and calls the PlayerScript or the EnemyAI_Alternate on the animator's object, as
 * characterType selects. An owner without that component is left alone.
 */
#include "combat/MeleeAttack_StateScript.h"

#include "enemies/EnemyAI_Alternate.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "player/PlayerAttackCheck.h"
#include "player/PlayerScript.h"

namespace hg {

void MeleeAttack_StateScript::OnStateEnter(Animator& animator, const AnimatorStateInfo&, int) {
    openedThisPass = false;
    if (characterType != CharacterType::Player) return;
    animator.SetInteger("MeleeAttackID", 0);
    auto* player = animator.Owner().Get<PlayerScript>();
    if (!player || !player->currentMeleeWeapon) return;
    if (auto* swing = player->currentMeleeWeapon->Owner().Get<AudioSource>()) swing->Play();
}

void MeleeAttack_StateScript::OnStateUpdate(Animator& animator, const AnimatorStateInfo& state, int) {
    const float t = state.normalizedTime;
    const bool inWindow = startDamage <= t && t <= endDamage;
    // The flag keeps the next update from reopening a window that a hit has closed early: with a
    // window of 0.3 to 0.5, an update at 0.31 opens it and one at 0.35 does not.
    const bool open = inWindow && !openedThisPass;
    if (open) openedThisPass = true;
    const bool closed = !inWindow && t > endDamage;
    const bool over = t > allowMovementAt;
    if (characterType == CharacterType::Player) {
        auto* player = animator.Owner().Get<PlayerScript>();
        if (!player) return;
        if (open) player->SetMeleeHittingTrue();
        if (closed) player->SetMeleeHittingFalse();
        if (over) player->MeleeAttack_End();
    } else {
        auto* enemy = animator.Owner().Get<EnemyAI_Alternate>();
        if (!enemy) return;
        if (open) enemy->SetMeleeHittingTrue();
        // The enemy gets no separate end call, so passing allowMovementAt closes its window too,
        // even before endDamage.
        if (closed || over) enemy->SetMeleeHittingFalse();
    }
}

void MeleeAttack_StateScript::Describe(TypeInfo<MeleeAttack_StateScript>& t) {
    t.base<StateBehaviour>()
        .field("startDamage", &MeleeAttack_StateScript::startDamage)
        .field("endDamage", &MeleeAttack_StateScript::endDamage)
        .field("allowMovementAt", &MeleeAttack_StateScript::allowMovementAt)
        .field("characterType", &MeleeAttack_StateScript::characterType);
}
HG_REGISTER_STATE_BEHAVIOUR(MeleeAttack_StateScript)

}  // namespace hg
