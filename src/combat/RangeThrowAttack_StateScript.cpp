/*
 * Ties the player's throw to the playback time of its animation. Entering the state plays the
 * sound of the current throw weapon; each update then looks up the PlayerScript and asks it to
 * throw or to end the throw, and keeps no state of its own.
 */
#include "combat/RangeThrowAttack_StateScript.h"

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "player/PlayerScript.h"
#include "player/PlayerWeaponScript.h"

namespace hg {

void RangeThrowAttack_StateScript::OnStateEnter(Animator& animator, const AnimatorStateInfo&, int) {
    if (characterType != CharacterType::Player) return;
    auto* player = animator.Owner().Get<PlayerScript>();
    if (!player || !player->currentThrowWeapon) return;
    if (auto* sound = player->currentThrowWeapon->Owner().Get<AudioSource>()) sound->Play();
}

void RangeThrowAttack_StateScript::OnStateUpdate(Animator& animator, const AnimatorStateInfo& state, int) {
    if (characterType != CharacterType::Player) return;
    auto* player = animator.Owner().Get<PlayerScript>();
    if (!player) return;
    const float t = state.normalizedTime;
    // Called on each update inside the window, so limiting an attack to one throw is left to the
    // player script.
    if (startFire <= t && t <= endFire) {
        player->ThrowBladesFire();
    } else if (t > endFire) {
        player->ThrowWeaponAttack_End();
    }
    // Checked apart from the fire window: with endFire 0.6 and allowMovementAt 0.5, an update at
    // 0.55 both asks for the throw and ends it.
    if (t > allowMovementAt) player->ThrowWeaponAttack_End();
}

void RangeThrowAttack_StateScript::Describe(TypeInfo<RangeThrowAttack_StateScript>& t) {
    t.base<StateBehaviour>()
        .field("startFire", &RangeThrowAttack_StateScript::startFire)
        .field("endFire", &RangeThrowAttack_StateScript::endFire)
        .field("allowMovementAt", &RangeThrowAttack_StateScript::allowMovementAt)
        .field("characterType", &RangeThrowAttack_StateScript::characterType);
}
HG_REGISTER_STATE_BEHAVIOUR(RangeThrowAttack_StateScript)

}  // namespace hg
