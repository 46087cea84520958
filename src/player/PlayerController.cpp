#include "player/PlayerController.h"

#include "enemies/EnemyAI_Alternate.h"
#include "level/GameManager.h"
#include "platform/physics/Collider.h"

namespace hg {

namespace {
constexpr const char* kFreeMovement = "Free Movement";
constexpr const char* kFreeCrouch = "Free Crouch";
}  // namespace

bool PlayerController::BaseStateIs(std::initializer_list<std::string_view> states) const {
    for (std::string_view state : states) {
        if (BaseLayerState().IsName(state)) return true;
    }
    return false;
}

bool PlayerController::FullBodyStateIs(std::string_view state) const { return FullBodyLayerState().IsName(state); }

void PlayerController::SetBool(std::string_view name, bool value) {
    if (animator) animator->SetBool(name, value);
}

void PlayerController::SetInteger(std::string_view name, int value) {
    if (animator) animator->SetInteger(name, value);
}

void PlayerController::SetEquipGun() { EquipGunAnimation(); }
void PlayerController::SetUnEqiupGun() { UnEquipGunAnimation(); }
void PlayerController::SetFiringStart(int WeaponAnimID) { FiringAnimation(WeaponAnimID); }
void PlayerController::SetFiringStop() { StopFiringAnimation(); }
void PlayerController::SetKnockoutStart() { KnockOutAnimationStart(); }
void PlayerController::SetKnockoutEnd() { KnockOutAnimationEnd(); }
void PlayerController::SetCounterKnockoutStart() { CounterKnockOutAnimationStart(); }
void PlayerController::SetCounterKnockoutEnd() { CounterKnockOutAnimationEnd(); }
void PlayerController::SetCounterKnockout2Start() { CounterKnockOut2AnimationStart(); }
void PlayerController::SetCounterKnockout2End() { CounterKnockOut2AnimationEnd(); }
void PlayerController::SetMeleeAttack_Start(int meleeAttackID) { MeleeAttackAnimation_Start(meleeAttackID); }
void PlayerController::SetMeleeAttack_End() { MeleeAttackAnimation_End(); }

void PlayerController::EquipGunAnimation() {
    if (!FullBodyStateIs("Null")) return;
    isJumping = true;
    SetBool("Aim", true);
    SetBool("IsJumping", true);
}

void PlayerController::UnEquipGunAnimation() {
    if (!FullBodyStateIs("Aim_T")) return;
    isJumping = false;
    SetBool("Aim", false);
    SetBool("IsJumping", false);
}

void PlayerController::FiringAnimation(int WeaponAnimID) {
    if (!BaseStateIs({kFreeMovement})) return;
    isJumping = true;
    SetBool("Firing", true);
    SetInteger("WeaponShootID", WeaponAnimID);
    SetBool("IsJumping", true);
}

void PlayerController::StopFiringAnimation() {
    if (!BaseStateIs({kFreeMovement, "Fire", "AutoRifle"})) return;
    isJumping = false;
    SetBool("Firing", false);
    SetInteger("WeaponShootID", 0);
    SetBool("IsJumping", false);
}

void PlayerController::KnockOutAnimationStart() {
    if (!BaseStateIs({kFreeMovement, kFreeCrouch})) return;
    isJumping = true;
    SetBool("KnockOut", true);
    SetBool("IsJumping", true);
}

void PlayerController::KnockOutAnimationEnd() {
    if (!BaseStateIs({"KnockOutAnim3"})) return;
    isJumping = false;
    SetBool("KnockOut", false);
    SetBool("IsJumping", false);
}

void PlayerController::CounterKnockOutAnimationStart() {
    if (!BaseStateIs({kFreeMovement, kFreeCrouch})) return;
    isJumping = true;
    SetBool("CounterKnockOut", true);
    SetBool("IsJumping", true);
}

void PlayerController::CounterKnockOutAnimationEnd() {
    if (!BaseStateIs({"CounterKnockOutAnim1"})) return;
    isJumping = false;
    SetBool("CounterKnockOut", false);
    SetBool("IsJumping", false);
}

void PlayerController::CounterKnockOut2AnimationStart() {
    if (!BaseStateIs({kFreeMovement, kFreeCrouch})) return;
    isJumping = true;
    SetBool("CounterKnockOut2", true);
    SetBool("IsJumping", true);
}

void PlayerController::CounterKnockOut2AnimationEnd() {
    if (!BaseStateIs({"CounterKnockOut2Anim1"})) return;
    isJumping = false;
    SetBool("CounterKnockOut2", false);
    SetBool("IsJumping", false);
}

void PlayerController::MeleeAttackAnimation_Start(int meleeAttackID) {
    if (!BaseStateIs({kFreeMovement, kFreeCrouch, "AttackB"})) return;
    isJumping = true;
    SetInteger("MeleeAttackID", meleeAttackID);
    if (animator) {
        animator->SetTrigger("MyMeleeTrigger");
        animator->ResetTrigger("HitReaction");
    }
    SetBool("IsJumping", true);
}

void PlayerController::MeleeAttackAnimation_End() {
    isJumping = false;
    SetInteger("MeleeAttackID", 0);
    SetBool("IsJumping", false);
}

void PlayerController::ThrowBladesAnimationStart(int throwAttackID) {
    if (!BaseStateIs({kFreeMovement, kFreeCrouch})) return;
    isJumping = true;
    SetBool("throwBlades", true);
    SetBool("IsJumping", true);
    SetInteger("ThrowAttackID", throwAttackID);
}

void PlayerController::ThrowBladesAnimationEnd() {
    isJumping = false;
    SetBool("throwBlades", false);
    SetBool("IsJumping", false);
}

void PlayerController::OnFistHit(Collider& hit, FistPoint point) {
    if (point != FistPoint::Centre) return;
    if (auto* enemy = hit.Owner().Get<EnemyAI_Alternate>()) enemy->GetHit(20, false);
}

void PlayerController::TriggerRecoil(int recoil_id) {
    if (!animator) return;
    animator->SetTrigger("ResetState");
    animator->SetInteger("Recoil_ID", recoil_id);
    animator->SetTrigger("HitRecoil");
}

void PlayerController::ResetTrigger() {
    if (animator) animator->ResetTrigger("MeleeAttack");
}

void PlayerController::WalkRun() { isWalkOnly = !isWalkOnly; }

void PlayerController::PauseGame(int time) { timeScale = static_cast<float>(time); }

void PlayerController::CustomDamage(int value) {
    currentHealth -= static_cast<float>(value);
    currentHealthRecoveryDelay = healthRecoveryDelay;
    if (hud) {
        if (hud->damageImage) hud->damageImage->SetEnabled(true);
        hud->damaged = true;
        if (hud->Health_Filler) hud->Health_Filler->SetFillAmount(currentHealth / 100);
    }
    SetInteger("Recoil_ID", 1);
}

void PlayerController::OnDeath() {
    if (GameManager::GM) GameManager::GM->StartRoutine("LevelFailed", 2);
}

void PlayerController::Describe(TypeInfo<PlayerController>& t) {
    t.base<ThirdPersonController>()
        .method("SetEquipGun", &PlayerController::SetEquipGun)
        .method("SetUnEqiupGun", &PlayerController::SetUnEqiupGun)
        .method("SetFiringStart", &PlayerController::SetFiringStart)
        .method("SetFiringStop", &PlayerController::SetFiringStop)
        .method("SetKnockoutStart", &PlayerController::SetKnockoutStart)
        .method("SetKnockoutEnd", &PlayerController::SetKnockoutEnd)
        .method("SetCounterKnockoutStart", &PlayerController::SetCounterKnockoutStart)
        .method("SetCounterKnockoutEnd", &PlayerController::SetCounterKnockoutEnd)
        .method("SetCounterKnockout2Start", &PlayerController::SetCounterKnockout2Start)
        .method("SetCounterKnockout2End", &PlayerController::SetCounterKnockout2End)
        .method("SetMeleeAttack_Start", &PlayerController::SetMeleeAttack_Start)
        .method("SetMeleeAttack_End", &PlayerController::SetMeleeAttack_End)
        .method("EquipGunAnimation", &PlayerController::EquipGunAnimation)
        .method("UnEquipGunAnimation", &PlayerController::UnEquipGunAnimation)
        .method("FiringAnimation", &PlayerController::FiringAnimation)
        .method("StopFiringAnimation", &PlayerController::StopFiringAnimation)
        .method("KnockOutAnimationStart", &PlayerController::KnockOutAnimationStart)
        .method("KnockOutAnimationEnd", &PlayerController::KnockOutAnimationEnd)
        .method("CounterKnockOutAnimationStart", &PlayerController::CounterKnockOutAnimationStart)
        .method("CounterKnockOutAnimationEnd", &PlayerController::CounterKnockOutAnimationEnd)
        .method("CounterKnockOut2AnimationStart", &PlayerController::CounterKnockOut2AnimationStart)
        .method("CounterKnockOut2AnimationEnd", &PlayerController::CounterKnockOut2AnimationEnd)
        .method("MeleeAttackAnimation_Start", &PlayerController::MeleeAttackAnimation_Start)
        .method("MeleeAttackAnimation_End", &PlayerController::MeleeAttackAnimation_End)
        .method("ThrowBladesAnimationStart", &PlayerController::ThrowBladesAnimationStart)
        .method("ThrowBladesAnimationEnd", &PlayerController::ThrowBladesAnimationEnd)
        .method("TriggerRecoil", &PlayerController::TriggerRecoil)
        .method("ResetTrigger", &PlayerController::ResetTrigger)
        .method("WalkRun", &PlayerController::WalkRun)
        .method("PauseGame", &PlayerController::PauseGame)
        .method("CustomDamage", &PlayerController::CustomDamage);
}
HG_REGISTER_TYPE(PlayerController)

}  // namespace hg
