#pragma once
// The player's character controller: the platform's third-person controller with the
// game's additions — the attack and weapon poses, the time factor that pauses the
// game, damage from enemies and the level failing on death.
//
// Poses: each Start checks the base or full-body state the controller last sampled
// and does nothing at all when it is not one it allows; otherwise it raises
// `isJumping` (which keeps the controller's own jump out), sets its animator
// parameters and raises "IsJumping". Each End lowers them again, but only from its
// own pose's state (except the melee and throw ends, which always run): an End
// called after its state was left leaves the pose raised.
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/character/ThirdPersonController.h"

namespace hg {

class PlayerController : public ThirdPersonController {
public:
    // One plays on the player's audio source for each blow of a punch that lands at the
    // top or the centre; empty: punches land silently.
    std::vector<AudioClip> punchAudio;

    void SetEquipGun();
    void SetUnEqiupGun();
    void SetFiringStart(int WeaponAnimID);
    void SetFiringStop();
    void SetKnockoutStart();
    void SetKnockoutEnd();
    void SetCounterKnockoutStart();
    void SetCounterKnockoutEnd();
    void SetCounterKnockout2Start();
    void SetCounterKnockout2End();
    void SetMeleeAttack_Start(int meleeAttackID);
    void SetMeleeAttack_End();

    void EquipGunAnimation();
    void UnEquipGunAnimation();
    void FiringAnimation(int WeaponAnimID);
    void StopFiringAnimation();
    void KnockOutAnimationStart();
    void KnockOutAnimationEnd();
    void CounterKnockOutAnimationStart();
    void CounterKnockOutAnimationEnd();
    void CounterKnockOut2AnimationStart();
    void CounterKnockOut2AnimationEnd();
    void MeleeAttackAnimation_Start(int meleeAttackID);
    void MeleeAttackAnimation_End();
    void ThrowBladesAnimationStart(int throwAttackID);
    void ThrowBladesAnimationEnd();
    void TriggerRecoil(int recoil_id);
    void ResetTrigger();

    // Flips isWalkOnly.
    void WalkRun();
    // timeScale = time: 0 freezes the whole game from the end of this frame, 1 resumes it.
    void PauseGame(int time);
    // Damage from an enemy: health drops by `value` and its recovery starts over. Death
    // is found by the next health check, not here.
    void CustomDamage(int value);

    static void Describe(TypeInfo<PlayerController>& t);

protected:
    // The level fails 2 s of game time later.
    void OnDeath() override;
    // A fist hit at the centre point also deals 20 without blood to an enemy there.
    // A hit at the top or the centre sounds one of `punchAudio`.
    void OnFistHit(Collider& hit, FistPoint point) override;
};

}  // namespace hg
