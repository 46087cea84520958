/*
 * Runs the player's actions on top of PlayerController: choosing weapons, firing, throwing,
 * takedowns, swimming and carrying objects. A takedown, a swing or a throw checks its
 * preconditions, holds back the left stick, starts a pose on the controller and schedules its end
 * by name; that end lowers the pose and gives the stick back. Firing instead lasts while isFiring
 * is set, and the physics step retries a refused start and turns the player towards an enemy. The
 * Next… methods keep the visible mesh, the current weapon, its index and its button in step.
 * OnFirstFrame must run first, because it fills the references used everywhere else.
 */
#include "player/PlayerScript.h"

#include <algorithm>
#include <cmath>

#include "enemies/EnemyAI_Alternate.h"
#include "enemies/HealthManager.h"
#include "level/GameManager.h"
#include "platform/app/Application.h"
#include "platform/navigation/AIFollow.h"
#include "platform/navigation/CharacterMover.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/TrailRenderer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UILabel.h"
#include "player/PlayerAttackCheck.h"
#include "player/PlayerController.h"
#include "player/PlayerWeaponScript.h"
#include "player/SpecialAttackZoneScript.h"
#include "screens/UIController.h"
#include "world/TriggerActionScript_Old.h"
#include "world/DynamicObjectScript.h"
#include "world/InteractableObjectScript.h"

namespace hg {

namespace {
// CheckDistance puts closestDistance back to this after its search and accepts only smaller
// distances, so it is also the range limit: an enemy 100 units away or farther is not picked.
constexpr float kNoTarget = 100;
constexpr float kUntargetedThrowDistance = 10;
// Where a carried baby sits at the carry point.
constexpr Vec3 kBabyHoldPosition{-0.0462f, -0.2186f, -0.0295f};
constexpr Vec3 kBabyHoldAngles{-6.00354f, -67.77155f, -4.118896f};
constexpr float kWaistClip = 0.3f;  // "PickCrate" while the waist-level clip plays
constexpr float kCarrying = 1;

// An object without an EnemyAI_Alternate counts as alive, so CheckDistance may still aim at it.
bool IsDead(const SceneObject& enemy) {
    const auto* ai = enemy.Get<EnemyAI_Alternate>();
    return ai && ai->isDead;
}

// A missing HealthManager reads as 0, and StartTakedown refuses a target with 0, so such an object
// cannot be taken down.
int HealthOf(const SceneObject& enemy) {
    const auto* hm = enemy.Get<HealthManager>();
    return hm ? hm->health : 0;
}

void SetObjectActive(const Ref<SceneObject>& object, bool active) {
    if (object) object->SetActive(active);
}

template <class Weapon>
void HideAll(const std::vector<Ref<Weapon>>& weapons) {
    // Empty slots are allowed in the list. The Next… methods hide the whole set before they show
    // the weapon found, which leaves no more than one mesh of it visible.
    for (const Ref<Weapon>& w : weapons) {
        if (w) w->Owner().SetActive(false);
    }
}

// The next owned weapon from `index` on; the index moves past each one looked at.
template <class Weapon>
Weapon* NextOwned(const std::vector<Ref<Weapon>>& weapons, int& index) {
    // With three slots of which only the last is available and index 0, slots 0 and 1 are passed,
    // slot 2 is returned and the index is left at 3. The next call fails the range test and
    // returns null, which the callers take as empty hands and answer by setting the index back to
    // 0. Cycling therefore passes through an empty-handed step before it starts over.
    while (index >= 0 && index < static_cast<int>(weapons.size())) {
        Weapon* w = weapons[index++].Get();
        if (w && w->isAvailable) return w;
    }
    return nullptr;
}
}  // namespace

// Holds what differs between the three takedowns, while StartTakedown holds the steps they share.
// `end` is a method name handed to CallLater as a string, so it must stay in step with the name in
// Describe.
struct PlayerScript::Takedown {
    float yawChange;          // added to the target's yaw
    const char* visionChild;  // the target's direct child switched off
    bool horizontalApproach;  // measure the approach over x and z only
    float offsetStanding;     // subtracted from the distance in "Free Movement"
    float offsetCrouching;    // ... in "Free Crouch"
    const char* reaction;     // the target's state
    float reactionFade;       // normalized; 0 plays at once
    void (PlayerController::*poseStart)();
    const char* end;
    float endDelay;           // seconds of game time
};

// Looks up the sibling components and the two singletons once. UIController::UC and
// GameManager::GM have to be set before this runs, since they are not fetched again and the code
// that uses them is skipped when they are null.
void PlayerScript::OnFirstFrame() {
    vtdc = Get<PlayerController>();
    audioSource = Get<AudioSource>();
    animator = Get<Animator>();
    uicontroller = UIController::UC;
    gm = GameManager::GM;
    _transform = &GetTransform();
    Application::SetCursorVisible(true);
    if (vtdc) vtdc->isWalkOnly = true;
}

// Without a controller this reads 0, so SpecialAttack and SpecialMeleeAttack treat the player as
// dead and do nothing.
float PlayerScript::Health() const { return vtdc ? vtdc->currentHealth : 0; }

// Asks the animator directly, whereas the pose guards in PlayerController read a state sampled
// earlier, so a check that passes here can still be refused there. Without an animator the answer
// is false, and takedowns, swings and throws do not start.
bool PlayerScript::BaseStateIs(std::initializer_list<std::string_view> states) const {
    if (!animator) return false;
    const AnimatorStateInfo state = animator->GetCurrentStateInfo(0);
    return std::any_of(states.begin(), states.end(), [&](std::string_view s) { return state.IsName(s); });
}

bool PlayerScript::InReadyState() const { return BaseStateIs({"Free Movement", "Free Crouch"}); }

void PlayerScript::OnPhysicsStep() {
    // The test for at least 1 health keeps a target that is dead, or has no HealthManager, from
    // being pulled into "Alert".
    if (saz && saz->currentTarget && Health() <= 0 && HealthOf(*saz->currentTarget) >= 1) {
        if (auto* targetAnimator = saz->currentTarget->Get<Animator>()) targetAnimator->CrossFade("Alert", 0.07f);
    }
    if (isFiring) {
        // Running this on every physics step while fire is held keeps the player turning with a
        // moving enemy; it stops as soon as StopFiring clears isFiring.
        ResumeFiring();
        CheckDistance();
    }
}

// Looks for the closest enemy in sight and turns the player to it. With living enemies at 12, 7
// and 9, 12 is below 100 and is taken, 7 replaces it and 9 is passed over.
void PlayerScript::CheckDistance() {
    // The loop walks a copy because dead enemies are erased from enemiesInSight inside it; erasing
    // from the vector being walked would invalidate its iterators.
    const std::vector<Ref<SceneObject>> inSight = enemiesInSight;
    const Vec3 own = GetTransform().Position();
    for (const Ref<SceneObject>& enemy : inSight) {
        if (!enemy) continue;
        if (IsDead(*enemy)) {
            std::erase(enemiesInSight, enemy);
            currentFireTarget = {};
            continue;
        }
        const float distance = glm::distance(enemy->GetTransform().Position(), own);
        if (distance < closestDistance) {
            closestDistance = distance;
            currentFireTarget = enemy;
        }
    }
    if (currentFireTarget) {
        Vec3 look = currentFireTarget->GetTransform().Position();
        // Taking the player's own height for the aim point turns the player about the vertical
        // axis only, without tilting towards an enemy higher or lower.
        look.y = own.y;
        GetTransform().LookAt(look);
    }
    // Without this reset an enemy chosen at 7 that has moved to 8 would fail the comparison on the
    // next search.
    closestDistance = kNoTarget;
}

void PlayerScript::OnCollisionEnter(Collision& collision) {
    SceneObject& other = collision.Object();
    // The message is the name of the object touched, so renaming a blocked area in the scene
    // changes what the player reads.
    if (other.CompareTag("blockedArea") && uicontroller && uicontroller->blockedAreaText) {
        uicontroller->blockedAreaText->SetActive(true);
        if (SceneObject* text = uicontroller->blockedAreaText->FindChild("Text")) {
            if (auto* label = text->Get<UILabel>()) label->text = other.Name();
        }
    }
    if (other.CompareTag("Water")) {
        if (vtdc) vtdc->crouch = false;
        // Both ramps write swimAnimatorValue, so whichever is running is stopped first; otherwise
        // one would add while the other subtracts.
        StopRoutine("SetSwimTo0");
        StopRoutine("SetSwimTo1");
        StartRoutine("SetSwimTo1");
    }
}

void PlayerScript::OnCollisionExit(Collision& collision) {
    SceneObject& other = collision.Object();
    if (other.CompareTag("blockedArea")) ClearBlockedArea();
    if (other.CompareTag("Water")) {
        if (vtdc) vtdc->crouch = false;
        // The ramp down begins at the animator's present "Swim", so leaving the water at 0.4 falls
        // from 0.4 and not from 1.
        StopRoutine("SetSwimTo0");
        StopRoutine("SetSwimTo1");
        StartRoutine("SetSwimTo0");
    }
}

void PlayerScript::ClearBlockedArea() {
    if (!uicontroller || !uicontroller->blockedAreaText) return;
    uicontroller->blockedAreaText->SetActive(false);
    if (SceneObject* text = uicontroller->blockedAreaText->FindChild("Text")) {
        if (auto* label = text->Get<UILabel>()) label->text.clear();
    }
}

// Raises "Swim" in steps of 0.1 with a wait before each, starting from its present value. The
// steps need not land on 1: from 0.35 the seventh gives 1.05, which the code after the loop brings
// back to 1.
Routine PlayerScript::SetSwimTo1() {
    swimAnimatorValue = animator ? animator->GetFloat("Swim") : 0;
    while (swimAnimatorValue < 1) {
        co_await Wait::Seconds(0.01f);
        swimAnimatorValue += 0.1f;
        if (animator) animator->SetFloat("Swim", swimAnimatorValue);
        // Lifts the walk-only mode set by OnFirstFrame and DynamicObjectAction; SetSwimTo0 does
        // not bring it back.
        if (vtdc) vtdc->isWalkOnly = false;
    }
    if (swimAnimatorValue > 1) {
        swimAnimatorValue = 1;
        if (animator) animator->SetFloat("Swim", 1);
    }
}

Routine PlayerScript::SetSwimTo0() {
    swimAnimatorValue = animator ? animator->GetFloat("Swim") : 0;
    while (swimAnimatorValue > 0) {
        co_await Wait::Seconds(0.01f);
        swimAnimatorValue -= 0.1f;
        if (animator) animator->SetFloat("Swim", swimAnimatorValue);
    }
    // MeleeAttack_Start refuses unless swimAnimatorValue is exactly 0, so this correction is what
    // makes swinging possible again. From 0.25 the steps give 0.15, 0.05 and -0.05, which becomes
    // 0.
    if (swimAnimatorValue < 0) {
        swimAnimatorValue = 0;
        if (animator) animator->SetFloat("Swim", 0);
    }
}

// ---- Weapon sets ---------------------------------------------------------------

void PlayerScript::ShowDetail(int slot, const std::string& sprite) {
    // Slot 0 shows the melee weapon, 1 the ranged and 2 the throwable. Only the upper bound is
    // tested, so the slot must not be negative.
    if (!uicontroller || slot >= static_cast<int>(uicontroller->Detail_Section.size())) return;
    if (UIImage* image = uicontroller->Detail_Section[slot].Get()) image->sprite = sprite;
}

// The button stays visible and only stops reacting, unlike SetObjectActive, which switches the
// whole object off.
void PlayerScript::SetInteractable(const Ref<SceneObject>& button, bool interactable) {
    if (!button) return;
    if (auto* b = button->Get<UIButton>()) b->interactable = interactable;
}

void PlayerScript::ShowGunAmmo(int rounds) {
    if (uicontroller && uicontroller->gunAmmo_Count_UI) uicontroller->gunAmmo_Count_UI->text = std::to_string(rounds);
}

void PlayerScript::ShowThrowCount(int rounds) {
    if (uicontroller && uicontroller->throw_Count_UI) uicontroller->throw_Count_UI->text = std::to_string(rounds);
}

// Steps to the next available gun, or to empty hands once the list is used up. With guns A and B
// both available, repeated calls give A, B, nothing, then A again.
void PlayerScript::NextRangedWeapon() {
    if (RangedWeaponMeshes.empty()) return;
    PlayerWeaponScript* found = NextOwned(RangedWeaponMeshes, currentRangedWeaponsIndex);
    const std::string none = uicontroller ? uicontroller->noWeaponImage : std::string();
    if (!found) {
        HideAll(RangedWeaponMeshes);
        // The plain attack button returns only if no melee weapon is held, because NextMeleeWeapon
        // hides it in favour of MeleeAttack_Butt.
        if (!currentMeleeWeapon) SetObjectActive(Attack_Button, true);
        SetInteractable(FireGun_Butt, false);
        currentRangedWeapon = {};
        currentRangedWeaponsIndex = 0;
        ShowGunAmmo(0);
        ShowDetail(1, none);
        return;
    }
    if (currentRangedWeapon.Get() == found) return;
    HideAll(RangedWeaponMeshes);
    // A ranged and a melee weapon are not kept current together, so taking a gun puts the melee
    // weapon away. Its index returns to 0, and the next melee step starts again at the front of
    // the list.
    if (currentMeleeWeapon) {
        currentMeleeWeapon->Owner().SetActive(false);
        SetObjectActive(MeleeAttack_Butt, false);
        SetObjectActive(Attack_Button, true);
        currentMeleeIndex = 0;
        currentMeleeWeapon = {};
        ShowDetail(0, none);
    }
    found->Owner().SetActive(true);
    currentRangedWeapon = found;
    SetInteractable(FireGun_Butt, true);
    ShowGunAmmo(found->roundLeft);
    ShowDetail(1, found->weaponSprite);
}

void PlayerScript::NextMeleeWeapon() {
    if (MeleeWeaponMeshes.empty()) return;
    PlayerAttackCheck* found = NextOwned(MeleeWeaponMeshes, currentMeleeIndex);
    const std::string none = uicontroller ? uicontroller->noWeaponImage : std::string();
    if (!found) {
        // A swing under way ends with its weapon gone.
        if (IsCallPending("MeleeAttack_End")) MeleeAttack_End();
        HideAll(MeleeWeaponMeshes);
        SetObjectActive(Attack_Button, true);
        SetObjectActive(MeleeAttack_Butt, false);
        currentMeleeWeapon = {};
        currentMeleeIndex = 0;
        ShowDetail(0, none);
        return;
    }
    if (currentMeleeWeapon.Get() == found) return;
    HideAll(MeleeWeaponMeshes);
    // Attack_Button and MeleeAttack_Butt stand in for each other: this one goes off here and the
    // other comes on once the new weapon is shown.
    SetObjectActive(Attack_Button, false);
    if (currentRangedWeapon) {
        currentRangedWeapon->Owner().SetActive(false);
        // The gun button is disabled here but not hidden; whether it is visible is decided by
        // Equip_Unequip_Gun.
        SetInteractable(FireGun_Butt, false);
        currentRangedWeapon = {};
        currentRangedWeaponsIndex = 0;
        ShowGunAmmo(0);
        ShowDetail(1, none);
    }
    found->Owner().SetActive(true);
    SetObjectActive(MeleeAttack_Butt, true);
    currentMeleeWeapon = found;
    ShowDetail(0, found->weaponSprite);
}

// Leaves the melee and ranged choices alone, since a throwable is held alongside either of them.
void PlayerScript::NextThrowableWeapon() {
    if (ThrowWeaponMeshes.empty()) return;
    PlayerWeaponScript* found = NextOwned(ThrowWeaponMeshes, currentThrowWeaponIndex);
    if (!found) {
        HideAll(ThrowWeaponMeshes);
        SetInteractable(ThrowAttack_Butt, false);
        ShowThrowCount(0);
        currentThrowWeapon = {};
        currentThrowWeaponIndex = 0;
        ShowDetail(2, uicontroller ? uicontroller->noWeaponImage : std::string());
        return;
    }
    if (currentThrowWeapon.Get() == found) return;
    HideAll(ThrowWeaponMeshes);
    found->Owner().SetActive(true);
    currentThrowWeapon = found;
    SetInteractable(ThrowAttack_Butt, true);
    ShowDetail(2, found->weaponSprite);
    ShowThrowCount(found->roundLeft);
}

// Switches the buttons between gun and close-combat use and shows or hides the first gun's mesh.
// The gun that Firing uses is the one NextRangedWeapon made current.
void PlayerScript::Equip_Unequip_Gun() {
    isGunEquipped = !isGunEquipped;
    PlayerWeaponScript* firstGun = RangedWeaponMeshes.empty() ? nullptr : RangedWeaponMeshes.front().Get();
    if (isGunEquipped) {
        SetObjectActive(SpecialAttack_Button, false);
        SetObjectActive(Attack_Button, false);
        SetObjectActive(switchMelee, false);
        HideAll(MeleeWeaponMeshes);
        SetObjectActive(MeleeAttack_Butt, false);
        SetObjectActive(FireGun_Butt, true);
        SetObjectActive(CrouchButton, false);
        if (firstGun) firstGun->Owner().SetActive(true);
        // Crouching ends and its button is hidden together, because the firing pose starts only
        // from "Free Movement" and would be refused in a crouch.
        if (vtdc) vtdc->crouch = false;
    } else {
        SetObjectActive(SpecialAttack_Button, true);
        SetObjectActive(Attack_Button, true);
        SetObjectActive(CrouchButton, true);
        SetObjectActive(switchMelee, true);
        currentMeleeIndex = 0;
        SetObjectActive(FireGun_Butt, false);
        if (firstGun) firstGun->Owner().SetActive(false);
    }
}

void PlayerScript::Firing() {
    if (inDynamicAction || !currentRangedWeapon) return;
    // Raised whether or not the controller accepts the start below, since this flag is what makes
    // OnPhysicsStep try again.
    isFiring = true;
    if (vtdc) vtdc->SetFiringStart(currentRangedWeapon->WeaponShootAnim_ID);
}

// A start the controller refused (a hit reaction, the blend out of the last shot, a
// landing) is tried again while the button stays held, so firing picks up once the
// player is back in the ready state.
void PlayerScript::ResumeFiring() {
    // "Firing" is raised only by an accepted start, so it tells whether a retry is needed; while
    // it is true no second start is sent.
    if (inDynamicAction || !currentRangedWeapon || !vtdc || !animator || animator->GetBool("Firing")) return;
    vtdc->SetFiringStart(currentRangedWeapon->WeaponShootAnim_ID);
}

void PlayerScript::StopFiring() {
    currentFireTarget = {};
    isFiring = false;
    closestDistance = kNoTarget;
    if (vtdc) vtdc->SetFiringStop();
    // Cleared here as well, because SetFiringStop returns early when the sampled state is not one
    // its rule allows and then leaves the id untouched.
    if (animator) animator->SetInteger("WeaponShootID", 0);
}

void PlayerScript::WeaponFire() {
    if (currentRangedWeapon) currentRangedWeapon->Fire();
}

void PlayerScript::ThrowBladesFire() {
    // isAttacking is raised at the release and lowered by ThrowWeaponAttack_End, so a second call
    // within the same throw releases nothing.
    if (!currentThrowWeapon || isAttacking) return;
    isAttacking = true;
    const float distance = currentFireTarget
                               ? glm::distance(GetTransform().Position(), currentFireTarget->GetTransform().Position())
                               : kUntargetedThrowDistance;
    currentThrowWeapon->ThrowBladeAttack(distance);
}

// ---- Close combat --------------------------------------------------------------

void PlayerScript::SpecialAttack() {
    if (Health() <= 0 || !saz || !saz->currentTarget) return;
    Transform& target = saz->currentTarget->GetTransform();
    GetTransform().LookAt(target.Position());
    // The player's yaw is read after LookAt, so it is the direction from player to target. With P
    // = 100 the limits are 10 and 190: a target facing 120 looks roughly the same way, has its
    // back to the player and is knocked out, while one facing 250 gets the counter.
    const float T = target.LocalEulerAngles().y;
    const float P = GetTransform().LocalEulerAngles().y;
    if (T > P + 90 || T < P - 90) {
        CounterKnockOutAttack1Start();
    } else {
        KnockOutAttackStart();
    }
}

void PlayerScript::CounterKnockOutAttack() { CounterKnockOutAttack1Start(); }

void PlayerScript::KnockOutAttackStart() {
    // StartTakedown first makes the target face the player, so -180 turns its back to him. Both
    // offsets are 0.6: from a horizontal gap of 2 the player moves 1.4 forward.
    static const Takedown knockout{-180, "EnemyVision", true, 0.6f, 0.6f, "GetKnockOutAnim1", 0,
                                   &PlayerController::SetKnockoutStart, "KnockOutAttackEnd", 5};
    StartTakedown(knockout);
}

void PlayerScript::CounterKnockOutAttack1Start() {
    // The target is left 30 degrees off from facing the player, and the crouched approach ends
    // closer: from a gap of 2 the player moves 1.7 when crouching but about 1.41 when standing.
    static const Takedown counter{-30, "EnemyVision", false, 0.5932034f, 0.3f, "GetCounterKnockOutAnim1", 0.3f,
                                  &PlayerController::SetCounterKnockoutStart, "CounterKnockOutAttack1End", 3};
    StartTakedown(counter);
}

void PlayerScript::CounterKnockOutAttack2Start() {
    // A yaw change of 0 leaves the two face to face, and a fade of 0 plays the target's reaction
    // at once.
    static const Takedown counter2{0, "EnemyVisionFront", false, 1, 0.8f, "GetCounterKnockOut2Anim1", 0,
                                   &PlayerController::SetCounterKnockout2Start, "CounterKnockOutAttack2End", 2};
    StartTakedown(counter2);
}

// Works in a fixed order: refuse or commit, turn both, switch off the target's vision child, close
// the gap, strip what moves the target, then play both halves and schedule the end. Past the guard
// there is no way back, since EndTakedown does not restore the components destroyed here.
void PlayerScript::StartTakedown(const Takedown& takedown) {
    if (!saz || !saz->currentTarget || HealthOf(*saz->currentTarget) <= 0 || !InReadyState()) return;
    SceneObject& target = *saz->currentTarget;
    Transform& own = GetTransform();
    Transform& theirs = target.GetTransform();
    if (vtdc) vtdc->receiveLeftStickInput = false;

    // Turning comes before the approach because the step further down runs along the player's own
    // z axis, which must already point at the target.
    own.LookAt(theirs.Position());
    theirs.LookAt(own.Position());
    if (takedown.yawChange != 0) {
        const Vec3 e = theirs.LocalEulerAngles();
        theirs.SetLocalEulerAngles(Vec3(e.x, e.y + takedown.yawChange, e.z));
    }
    for (SceneObject* child : target.Children()) {
        if (child->Name() == takedown.visionChild) {
            child->SetActive(false);
            break;
        }
    }

    // One step up to the target, taken only from the ready state.
    Vec3 gap = theirs.LocalPosition() - own.LocalPosition();
    // Leaves a height difference out of the step: a gap of (3, 4, 0) counts as 3 instead of 5.
    if (takedown.horizontalApproach) gap.y = 0;
    const float offset = BaseStateIs({"Free Crouch"}) ? takedown.offsetCrouching : takedown.offsetStanding;
    // A player who stands closer than the offset is moved back: a gap of 0.4 with an offset of 0.6
    // gives a step of -0.2.
    own.Translate(Vec3(0, 0, glm::length(gap) - offset));

    // The target loses what moves it; a part a previous takedown removed is skipped.
    if (auto* agent = target.Get<NavAgent>()) agent->speed = 0;
    if (auto* follow = target.Get<AIFollow>()) SceneObject::Destroy(*follow);
    if (auto* mover = target.Get<CharacterMover>()) SceneObject::Destroy(*mover);
    if (auto* capsule = target.Get<CapsuleCollider>()) SceneObject::Destroy(*capsule);
    if (auto* body = target.Get<Rigidbody>()) SceneObject::Destroy(*body);
    if (auto* targetAnimator = target.Get<Animator>()) {
        // With root motion off, the reaction clip does not carry the target away from the distance
        // just set.
        targetAnimator->applyRootMotion = false;
        if (takedown.reactionFade > 0) {
            targetAnimator->CrossFade(takedown.reaction, takedown.reactionFade);
        } else {
            targetAnimator->Play(takedown.reaction);
        }
    }

    if (vtdc) (vtdc.Get()->*takedown.poseStart)();
    // Scheduled whether or not the controller accepted the pose, so the stick input held back
    // above is returned either way.
    CallLater(takedown.end, takedown.endDelay);
}

// The stick comes back even when the pose's End is refused, because that line does not depend on
// the animator state. Clearing the target means that another takedown has to wait until saz has a
// new one.
void PlayerScript::EndTakedown(void (PlayerController::*poseEnd)()) {
    if (vtdc) {
        (vtdc.Get()->*poseEnd)();
        vtdc->receiveLeftStickInput = true;
    }
    if (saz) saz->currentTarget = {};
}

void PlayerScript::KnockOutAttackEnd() { EndTakedown(&PlayerController::SetKnockoutEnd); }
void PlayerScript::CounterKnockOutAttack1End() { EndTakedown(&PlayerController::SetCounterKnockoutEnd); }
void PlayerScript::CounterKnockOutAttack2End() { EndTakedown(&PlayerController::SetCounterKnockout2End); }

void PlayerScript::SpecialMeleeAttack() {
    // isAttacking belongs to throws, so no swing starts here between the release of a blade and
    // the end of its throw.
    if (Health() > 0 && !isAttacking) MeleeAttack_Start();
}

void PlayerScript::MeleeAttack_Start() {
    if (swimAnimatorValue != 0 || inDynamicAction || !currentMeleeWeapon) return;
    // Turning to the enemy comes before the state check, so a swing refused on the next line has
    // still turned the player.
    CheckDistance();
    if (!BaseStateIs({"Free Movement", "Free Crouch", "AttackB"})) return;
    if (vtdc) {
        vtdc->receiveLeftStickInput = false;
        vtdc->SetMeleeAttack_Start(currentMeleeWeapon->MeleeAttack_ID);
    }
    CallLater("MeleeAttack_End", 2);
}

void PlayerScript::MeleeAttack_End() {
    // NextMeleeWeapon and SetMeleeHittingTrue call this early as well. Left pending, the scheduled
    // call would cut short a new swing begun within its 2 seconds.
    CancelCalls("MeleeAttack_End");
    meleeHitting = false;
    if (vtdc) {
        vtdc->SetMeleeAttack_End();
        vtdc->receiveLeftStickInput = true;
    }
}

void PlayerScript::SetMeleeHittingTrue() {
    if (!currentMeleeWeapon) {
        // The weapon was put away mid-swing: the swing is over.
        MeleeAttack_End();
        return;
    }
    // Repeated calls in one hit window stop here; re-arming the box again would let the same swing
    // land twice.
    if (meleeHitting) return;
    meleeHitting = true;
    // The hand does not sweep the box through the target: re-arming the box gives
    // whatever it already touches a fresh enter, so the swing lands on it.
    if (auto* box = currentMeleeWeapon->Get<Collider>(); box && box->Enabled()) {
        box->SetEnabled(false);
        box->SetEnabled(true);
    }
    if (auto* trail = currentMeleeWeapon->Owner().GetInChildren<TrailRenderer>(true)) trail->SetEnabled(true);
}

void PlayerScript::SetMeleeHittingFalse() {
    if (!meleeHitting) return;
    // Lowered before the weapon is checked, so the window closes even if the weapon was put away
    // in the meantime.
    meleeHitting = false;
    if (!currentMeleeWeapon) return;
    if (auto* trail = currentMeleeWeapon->Owner().GetInChildren<TrailRenderer>(true)) trail->SetEnabled(false);
}

void PlayerScript::ThrowWeaponAttack_Start() {
    if (isAttacking || !currentThrowWeapon || currentThrowWeapon->roundLeft <= 0) return;
    if (!InReadyState()) return;
    if (vtdc) {
        vtdc->receiveLeftStickInput = false;
        vtdc->ThrowBladesAnimationStart(currentThrowWeapon->ThrowAnim_ID);
    }
    // Updates currentFireTarget, from which ThrowBladesFire takes its distance when the blade is
    // released.
    CheckDistance();
    // This end also lowers isAttacking, without which the guard above would refuse every throw
    // after the first release.
    CallLater("ThrowWeaponAttack_End", 2);
}

void PlayerScript::ThrowWeaponAttack_End() {
    CancelCalls("ThrowWeaponAttack_End");
    isAttacking = false;
    if (vtdc) {
        vtdc->ThrowBladesAnimationEnd();
        vtdc->receiveLeftStickInput = true;
    }
}

// ---- Conversation points -------------------------------------------------------

void PlayerScript::OnTriggerEnter(Collider& other) {
    // The point is handed to the GameManager and not kept here; colliders whose owner has no
    // TriggerActionScript_Old are ignored.
    if (auto* point = other.Owner().Get<TriggerActionScript_Old>(); point && gm) gm->currentAreaOfBreak = point;
}

void PlayerScript::OnTriggerExit(Collider& other) {
    if (other.Owner().Get<TriggerActionScript_Old>() && gm) gm->currentAreaOfBreak = {};
}

// ---- Carrying and chores -------------------------------------------------------

void PlayerScript::DynamicActionButton() {
    if (!saz || saz->interactionType != SpecialAttackZoneScript::InteractionType::allowPick) return;
    // One button does both: it drops while something is carried and picks up otherwise. Crouching
    // blocks the pick-up but not the drop.
    if (inDynamicAction) {
        CratePickDrop(false);
    } else if (vtdc && !vtdc->crouch) {
        CratePickDrop(true);
    }
}

// Decides whether the object is handled now or after the waist-level clip. Objects at ground
// level, and a carried one let go away from the dynamic objects zone, go straight to
// DynamicObjectAction. In the other cases only the clip and the request are set, and the stick
// stays off until DynamicObjectAction is called.
void PlayerScript::CratePickDrop(bool isPicked) {
    if (!saz || !saz->currentTarget_Dynamic) return;
    const auto* target = saz->currentTarget_Dynamic->Get<DynamicObjectScript>();
    if (!target || target->isOnDropZone) return;
    if (vtdc) vtdc->receiveLeftStickInput = false;
    const bool dropAway = target->isPicked && !saz->isNearDynamicObjectsZone;
    if (dropAway || target->HeightLevel == DynamicObjectScript::ObjectHeightLevel::GroundLevel) {
        // DynamicObjectAction takes no argument and reads the direction from this field, so it has
        // to be set before the call.
        isDynamicObjectPicked = isPicked;
        DynamicObjectAction();
        return;
    }
    if (animator) {
        animator->SetBool("InDynamicAction", true);
        animator->SetFloat("PickCrate", kWaistClip);
    }
    isDynamicObjectPicked = isPicked;
}

void PlayerScript::DynamicObjectAction() {
    if (!saz || !saz->currentTarget_Dynamic) return;
    SceneObject& object = *saz->currentTarget_Dynamic;
    auto* target = object.Get<DynamicObjectScript>();
    if (!target) return;
    auto* body = object.Get<Rigidbody>();
    auto* shape = object.Get<Collider>();
    if (isDynamicObjectPicked) {
        // Kinematic and with its collider off, the carried object neither falls nor pushes against
        // the player.
        if (body) body->isKinematic = true;
        if (shape) shape->SetEnabled(false);
        target->isPicked = true;
        target->OnPickedEvents.Invoke();
        if (target->isBaby) {
            if (auto* baby = object.Get<Animator>()) baby->SetBool("BeingCarried", true);
        }
        if (ObjectCarryPoint) {
            // The local pose is written after the parent is set, so it counts from the carry
            // point. Anything but a baby sits exactly on the point with the identity rotation,
            // whose 1 is the w part.
            object.SetParent(&ObjectCarryPoint->Owner(), false);
            Transform& held = object.GetTransform();
            held.SetLocalPosition(target->isBaby ? kBabyHoldPosition : Vec3(0));
            if (target->isBaby) {
                held.SetLocalEulerAngles(kBabyHoldAngles);
            } else {
                held.SetLocalRotation(Quat(1, 0, 0, 0));
            }
        }
        // While this is set, Firing and MeleeAttack_Start refuse, so nothing can be shot or swung
        // with full hands.
        inDynamicAction = true;
        if (animator) animator->SetFloat("PickCrate", kCarrying);
    } else {
        if (body) body->isKinematic = false;
        if (shape) shape->SetEnabled(true);
        if (auto* own = object.Get<Animator>()) own->applyRootMotion = false;
        object.SetParent(nullptr, true);
        inDynamicAction = false;
        if (animator) {
            animator->SetBool("InDynamicAction", false);
            animator->SetFloat("PickCrate", 0);
        }
    }
    // Picking up and dropping both end here, returning the stick input that CratePickDrop held
    // back.
    if (vtdc) {
        vtdc->isWalkOnly = true;
        vtdc->receiveLeftStickInput = true;
    }
}

// Does nothing unless the GameManager has a current interactable object.
void PlayerScript::InteractionEnd() {
    if (gm && gm->CurrentInteractableObject) gm->CurrentInteractableObject->EndInteraction();
}

// CallLater, StartRoutine and StopRoutine are given these same strings, so names such as
// "MeleeAttack_End", "KnockOutAttackEnd" and "SetSwimTo0" must match in both places. The two swim
// ramps are registered with routine because they return a Routine and run across several frames.
void PlayerScript::Describe(TypeInfo<PlayerScript>& t) {
    t.base<Behaviour>()
        .field("vtdc", &PlayerScript::vtdc)
        .field("currentMeleeWeapon", &PlayerScript::currentMeleeWeapon)
        .field("currentRangedWeapon", &PlayerScript::currentRangedWeapon)
        .field("currentThrowWeapon", &PlayerScript::currentThrowWeapon)
        .field("saz", &PlayerScript::saz)
        .field("isGunEquipped", &PlayerScript::isGunEquipped)
        .field("isFiring", &PlayerScript::isFiring)
        .field("meleeHitting", &PlayerScript::meleeHitting)
        .field("isAttacking", &PlayerScript::isAttacking)
        .field("Attack_Button", &PlayerScript::Attack_Button)
        .field("SpecialAttack_Button", &PlayerScript::SpecialAttack_Button)
        .field("CrouchButton", &PlayerScript::CrouchButton)
        .field("switchMelee", &PlayerScript::switchMelee)
        .field("FireGun_Butt", &PlayerScript::FireGun_Butt)
        .field("MeleeAttack_Butt", &PlayerScript::MeleeAttack_Butt)
        .field("ThrowAttack_Butt", &PlayerScript::ThrowAttack_Butt)
        .field("MeleeWeaponMeshes", &PlayerScript::MeleeWeaponMeshes)
        .field("RangedWeaponMeshes", &PlayerScript::RangedWeaponMeshes)
        .field("ThrowWeaponMeshes", &PlayerScript::ThrowWeaponMeshes)
        .field("currentMeleeIndex", &PlayerScript::currentMeleeIndex)
        .field("currentRangedWeaponsIndex", &PlayerScript::currentRangedWeaponsIndex)
        .field("currentThrowWeaponIndex", &PlayerScript::currentThrowWeaponIndex)
        .field("enemiesInSight", &PlayerScript::enemiesInSight)
        .field("closestDistance", &PlayerScript::closestDistance)
        .field("currentFireTarget", &PlayerScript::currentFireTarget)
        .field("audioSource", &PlayerScript::audioSource)
        .field("animator", &PlayerScript::animator)
        .field("inDynamicAction", &PlayerScript::inDynamicAction)
        .field("uicontroller", &PlayerScript::uicontroller)
        .field("gm", &PlayerScript::gm)
        .field("_transform", &PlayerScript::_transform)
        .field("ObjectCarryPoint", &PlayerScript::ObjectCarryPoint)
        .field("swimAnimatorValue", &PlayerScript::swimAnimatorValue)
        .field("isDynamicObjectPicked", &PlayerScript::isDynamicObjectPicked)
        .method("CheckDistance", &PlayerScript::CheckDistance)
        .method("NextRangedWeapon", &PlayerScript::NextRangedWeapon)
        .method("NextMeleeWeapon", &PlayerScript::NextMeleeWeapon)
        .method("NextThrowableWeapon", &PlayerScript::NextThrowableWeapon)
        .method("Equip_Unequip_Gun", &PlayerScript::Equip_Unequip_Gun)
        .method("Firing", &PlayerScript::Firing)
        .method("StopFiring", &PlayerScript::StopFiring)
        .method("WeaponFire", &PlayerScript::WeaponFire)
        .method("ThrowBladesFire", &PlayerScript::ThrowBladesFire)
        .method("SpecialAttack", &PlayerScript::SpecialAttack)
        .method("CounterKnockOutAttack", &PlayerScript::CounterKnockOutAttack)
        .method("KnockOutAttackStart", &PlayerScript::KnockOutAttackStart)
        .method("CounterKnockOutAttack1Start", &PlayerScript::CounterKnockOutAttack1Start)
        .method("CounterKnockOutAttack2Start", &PlayerScript::CounterKnockOutAttack2Start)
        .method("KnockOutAttackEnd", &PlayerScript::KnockOutAttackEnd)
        .method("CounterKnockOutAttack1End", &PlayerScript::CounterKnockOutAttack1End)
        .method("CounterKnockOutAttack2End", &PlayerScript::CounterKnockOutAttack2End)
        .method("SpecialMeleeAttack", &PlayerScript::SpecialMeleeAttack)
        .method("MeleeAttack_Start", &PlayerScript::MeleeAttack_Start)
        .method("MeleeAttack_End", &PlayerScript::MeleeAttack_End)
        .method("SetMeleeHittingTrue", &PlayerScript::SetMeleeHittingTrue)
        .method("SetMeleeHittingFalse", &PlayerScript::SetMeleeHittingFalse)
        .method("ThrowWeaponAttack_Start", &PlayerScript::ThrowWeaponAttack_Start)
        .method("ThrowWeaponAttack_End", &PlayerScript::ThrowWeaponAttack_End)
        .method("DynamicActionButton", &PlayerScript::DynamicActionButton)
        .method("CratePickDrop", &PlayerScript::CratePickDrop)
        .method("DynamicObjectAction", &PlayerScript::DynamicObjectAction)
        .method("InteractionEnd", &PlayerScript::InteractionEnd)
        .routine("SetSwimTo1", &PlayerScript::SetSwimTo1)
        .routine("SetSwimTo0", &PlayerScript::SetSwimTo0);
}
HG_REGISTER_TYPE(PlayerScript)

}  // namespace hg
