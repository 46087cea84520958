/*
 * Turns the player's attack and weapon poses into animator parameters from a table: each constant
 * PoseRule names the states a pose may start and end from, and StartPose and EndPose apply it. The
 * public pose methods only choose a rule and pass an id on, so two names that share a rule behave
 * alike. Both helpers test the sampled animator state first, then write isJumping, then the
 * animator, so a refused call leaves everything as it was. The remaining methods react to fist
 * hits, damage and death, and Describe registers the class's methods by name.
 */
#include "player/PlayerController.h"

#include <initializer_list>
#include <string_view>

#include "enemies/EnemyAI_Alternate.h"
#include "level/GameManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"

namespace hg {

namespace {
constexpr std::string_view kFreeMovement = "Free Movement";
constexpr std::string_view kFreeCrouch = "Free Crouch";

// One pose: the states its Start and its End act from, and the animator parameters it
// drives besides "IsJumping". Empty names are parameters the pose does not have.
struct PoseRule {
    bool fullBodyLayer = false;                          // the guards read the full-body layer
    std::initializer_list<std::string_view> startFrom;
    std::initializer_list<std::string_view> endFrom;     // empty: the End always runs
    std::string_view flag;                               // bool: true while the pose plays
    std::string_view idParameter;                        // int: the id the Start was given
    bool endClearsId = false;                            // the End sets the id back to 0
    std::string_view startFires;                         // trigger fired by the Start
    std::string_view startResets;                        // trigger reset by the Start
};

// The one rule that reads the full-body layer: "Null" must be the state there to raise the gun and
// "Aim_T" to lower it. It names no id parameter, so the default id of 0 is not written anywhere.
const PoseRule kGun{.fullBodyLayer = true, .startFrom = {"Null"}, .endFrom = {"Aim_T"}, .flag = "Aim"};
// Firing starts from "Free Movement" alone, not from a crouch. The End accepts that state too, so
// a stop that comes before the base layer has moved on still lowers the flag. SetFiringStart(3)
// writes WeaponShootID = 3 and Firing = true; the End puts the id back to 0.
const PoseRule kFiring{.startFrom = {kFreeMovement},
                       .endFrom = {kFreeMovement, "Fire", "AutoRifle"},
                       .flag = "Firing",
                       .idParameter = "WeaponShootID",
                       .endClearsId = true};
// The start states of this rule and of both counters match PlayerScript's ready state, which
// StartTakedown tests before it asks for the pose.
const PoseRule kKnockOut{.startFrom = {kFreeMovement, kFreeCrouch}, .endFrom = {"KnockOutAnim3"}, .flag = "KnockOut"};
const PoseRule kCounterKnockOut{
    .startFrom = {kFreeMovement, kFreeCrouch}, .endFrom = {"CounterKnockOutAnim1"}, .flag = "CounterKnockOut"};
const PoseRule kCounterKnockOut2{
    .startFrom = {kFreeMovement, kFreeCrouch}, .endFrom = {"CounterKnockOut2Anim1"}, .flag = "CounterKnockOut2"};
// "AttackB" among the start states lets a new swing follow one that is already playing. There is
// no flag to hold: the swing is set off by a trigger, and "HitReaction" is reset so that one still
// waiting is not taken up during the swing.
const PoseRule kMelee{.startFrom = {kFreeMovement, kFreeCrouch, "AttackB"},
                      .idParameter = "MeleeAttackID",
                      .endClearsId = true,
                      .startFires = "MyMeleeTrigger",
                      .startResets = "HitReaction"};
// The throw's id outlives its End.
const PoseRule kThrowBlades{
    .startFrom = {kFreeMovement, kFreeCrouch}, .flag = "throwBlades", .idParameter = "ThrowAttackID"};

// Picks the layer by the rule and compares its state with each name until one matches. An empty
// list gives false, which is why EndPose looks for an empty endFrom before it asks.
bool InAnyState(const PlayerController& c, const PoseRule& pose, std::initializer_list<std::string_view> states) {
    const AnimatorStateInfo& current = pose.fullBodyLayer ? c.FullBodyLayerState() : c.BaseLayerState();
    for (std::string_view state : states) {
        if (current.IsName(state)) return true;
    }
    return false;
}

// A refused Start changes nothing at all; without an animator only the flag is raised.
void StartPose(PlayerController& c, const PoseRule& pose, int id = 0) {
    if (!InAnyState(c, pose, pose.startFrom)) return;
    c.isJumping = true;
    if (!c.animator) return;
    Animator& animator = *c.animator;
    // Parameters without a name are skipped, which lets one function serve every rule. A melee
    // start with id 2 sets no flag, writes MeleeAttackID = 2, fires "MyMeleeTrigger" and resets
    // "HitReaction"; a gun start writes only "Aim". Both then raise "IsJumping".
    if (!pose.flag.empty()) animator.SetBool(pose.flag, true);
    if (!pose.idParameter.empty()) animator.SetInteger(pose.idParameter, id);
    if (!pose.startFires.empty()) animator.SetTrigger(pose.startFires);
    if (!pose.startResets.empty()) animator.ResetTrigger(pose.startResets);
    animator.SetBool("IsJumping", true);
}

void EndPose(PlayerController& c, const PoseRule& pose) {
    // The size test has to come first: InAnyState answers false for an empty list, and without it
    // the melee and throw poses could not be ended.
    if (pose.endFrom.size() > 0 && !InAnyState(c, pose, pose.endFrom)) return;
    c.isJumping = false;
    if (!c.animator) return;
    Animator& animator = *c.animator;
    if (!pose.flag.empty()) animator.SetBool(pose.flag, false);
    // The parameter name is not checked here, so a rule that sets endClearsId must also name its
    // idParameter, as kFiring and kMelee do.
    if (pose.endClearsId) animator.SetInteger(pose.idParameter, 0);
    animator.SetBool("IsJumping", false);
}
}  // namespace

// None of these reports whether the pose was accepted. A caller that needs to know has to look at
// the animator, as PlayerScript::ResumeFiring does with "Firing".
void PlayerController::SetEquipGun() { StartPose(*this, kGun); }
void PlayerController::SetUnEqiupGun() { EndPose(*this, kGun); }
void PlayerController::SetFiringStart(int WeaponAnimID) { StartPose(*this, kFiring, WeaponAnimID); }
void PlayerController::SetFiringStop() { EndPose(*this, kFiring); }
void PlayerController::SetKnockoutStart() { StartPose(*this, kKnockOut); }
void PlayerController::SetKnockoutEnd() { EndPose(*this, kKnockOut); }
void PlayerController::SetCounterKnockoutStart() { StartPose(*this, kCounterKnockOut); }
void PlayerController::SetCounterKnockoutEnd() { EndPose(*this, kCounterKnockOut); }
void PlayerController::SetCounterKnockout2Start() { StartPose(*this, kCounterKnockOut2); }
void PlayerController::SetCounterKnockout2End() { EndPose(*this, kCounterKnockOut2); }
void PlayerController::SetMeleeAttack_Start(int meleeAttackID) { StartPose(*this, kMelee, meleeAttackID); }
void PlayerController::SetMeleeAttack_End() { EndPose(*this, kMelee); }

// The same rules under a second set of names, with the same guards and parameters, so editing a
// rule changes both sets. Only the throw has no counterpart above.
void PlayerController::EquipGunAnimation() { StartPose(*this, kGun); }
void PlayerController::UnEquipGunAnimation() { EndPose(*this, kGun); }
void PlayerController::FiringAnimation(int WeaponAnimID) { StartPose(*this, kFiring, WeaponAnimID); }
void PlayerController::StopFiringAnimation() { EndPose(*this, kFiring); }
void PlayerController::KnockOutAnimationStart() { StartPose(*this, kKnockOut); }
void PlayerController::KnockOutAnimationEnd() { EndPose(*this, kKnockOut); }
void PlayerController::CounterKnockOutAnimationStart() { StartPose(*this, kCounterKnockOut); }
void PlayerController::CounterKnockOutAnimationEnd() { EndPose(*this, kCounterKnockOut); }
void PlayerController::CounterKnockOut2AnimationStart() { StartPose(*this, kCounterKnockOut2); }
void PlayerController::CounterKnockOut2AnimationEnd() { EndPose(*this, kCounterKnockOut2); }
void PlayerController::MeleeAttackAnimation_Start(int meleeAttackID) { StartPose(*this, kMelee, meleeAttackID); }
void PlayerController::MeleeAttackAnimation_End() { EndPose(*this, kMelee); }
void PlayerController::ThrowBladesAnimationStart(int throwAttackID) { StartPose(*this, kThrowBlades, throwAttackID); }
void PlayerController::ThrowBladesAnimationEnd() { EndPose(*this, kThrowBlades); }

// Sorts the contact by its point: the bottom is dropped at once, the top and the centre make a
// sound, and the centre alone goes on to deal damage. The damage is thus not multiplied by the
// number of points that touch.
void PlayerController::OnFistHit(Collider& hit, FistPoint point) {
    if (point == FistPoint::Bottom) return;
    if (!punchAudio.empty()) {
        // With three clips the call is Range(0, 3) and the result indexes the vector directly, so
        // the upper bound must be exclusive. The empty check above keeps an index from being drawn
        // when there is no clip.
        const AudioClip& clip = punchAudio[Random::Range(0, static_cast<int>(punchAudio.size()))];
        if (auto* source = Get<AudioSource>()) source->PlayOneShot(clip);
    }
    if (point != FistPoint::Centre) return;
    if (auto* enemy = hit.Owner().Get<EnemyAI_Alternate>()) enemy->GetHit(20, false);
}

// The id is written before "HitRecoil" is set, so it is already in place when the animator takes
// the trigger up.
void PlayerController::TriggerRecoil(int recoil_id) {
    if (!animator) return;
    animator->SetTrigger("ResetState");
    animator->SetInteger("Recoil_ID", recoil_id);
    animator->SetTrigger("HitRecoil");
}

// This is not the trigger kMelee fires, which is "MyMeleeTrigger", so a swing requested through
// SetMeleeAttack_Start is not withdrawn here.
void PlayerController::ResetTrigger() {
    if (animator) animator->ResetTrigger("MeleeAttack");
}

void PlayerController::WalkRun() { isWalkOnly = !isWalkOnly; }

// The parameter is a whole number, so a C++ caller that passes 0.5 gets 0 and freezes the game
// instead of slowing it.
void PlayerController::PauseGame(int time) { timeScale = static_cast<float>(time); }

void PlayerController::CustomDamage(int value) {
    currentHealth -= static_cast<float>(value);
    currentHealthRecoveryDelay = healthRecoveryDelay;
    // Health has already dropped at this point; the HUD and each of its images are optional, and a
    // missing one costs only its display.
    if (hud) {
        if (hud->damageImage) hud->damageImage->SetEnabled(true);
        hud->damaged = true;
        // The bar takes a fraction of a fixed 100: health 75 fills 0.75 of it.
        if (hud->Health_Filler) hud->Health_Filler->SetFillAmount(currentHealth / 100);
    }
    // Only the id is written; firing "HitRecoil" is left to TriggerRecoil.
    if (animator) animator->SetInteger("Recoil_ID", 1);
}

void PlayerController::OnDeath() {
    // The state is played by name and not requested through a parameter, so death does not depend
    // on which pose flags are still raised.
    if (animator) animator->Play("Death", 0);
    // The delay runs in game time, so a timeScale of 0 holds the failure back until the game
    // resumes.
    if (GameManager::GM) GameManager::GM->StartRoutine("LevelFailed", 2);
}

// The strings are the registered names and are separate from the C++ identifiers: renaming a
// method does not require a new string, while changing a string, even the spelling of
// "SetUnEqiupGun", breaks whatever looks it up.
void PlayerController::Describe(TypeInfo<PlayerController>& t) {
    t.base<ThirdPersonController>()
        .field("punchAudio", &PlayerController::punchAudio)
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
