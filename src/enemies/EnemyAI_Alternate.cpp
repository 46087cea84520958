/*
 * Runs an enemy from dormant or watching, through the hunt, to its death. PlayerDetected starts
 * the hunt; from then on OnPhysicsStep compares the agent's remaining distance with its stopping
 * distance and drives the attack that Current_Attack_Type names, through bursts in RangedWeapons
 * or routines here that restart themselves. Damage arrives through GetHit, which leads to Stagger
 * or Die, and a stagger also starts the hunt. ResetDetection ends a hunt without a death. The
 * flags playerDetected, isDead and inFightingStance decide which steps may run, and TakeParts must
 * have filled the component references first.
 */
#include "enemies/EnemyAI_Alternate.h"

#include "combat/HandToHandCombat.h"
#include "combat/HitCheck.h"
#include "combat/MeleeWeapons.h"
#include "combat/RangedWeapons.h"
#include "combat/WeaponScript.h"
#include "enemies/HealthManager.h"
#include "enemies/PlayerDetected.h"
#include "enemies/RunCirclesNavMesh.h"
#include "level/GameManager.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/navigation/AIFollow.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/SpriteRenderer.h"

namespace hg {

namespace {
constexpr float kChaseSpeed = 0.8f;
constexpr float kRunSpeed = 1.0f;
// Used as the agent's stopping distance, so it decides how near a bare-handed enemy comes before
// it counts as engaged.
constexpr float kPunchReach = 0.7f;
constexpr float kStaggerSeconds = 1;
constexpr float kDisableAfterDeathSeconds = 5;
constexpr float kBlindSeconds = 7;
constexpr float kPunchWindowSeconds = 0.4f;
// Taken from health like other damage, so it kills whatever has 1000 or less.
constexpr int kFinishingBlow = 1000;
const Vec3 kBloodOffset{0.007f, 1.37f, -0.13f};
const Vec3 kBloodPoolOffset{0, 0.1f, 0};
const Vec3 kKillSpawnOffset{0, 0.1f, 0};

// The pedestrian walker belongs to the traffic subsystem; a character that starts
// hunting switches it off through its registered type.
void DisablePedestrianWalk(SceneObject& character) {
    // Looked up by name, so this file needs no header of the traffic code; if the type is not
    // registered, or the character has no such component, nothing happens.
    const TypeDesc* walker = Registry::Find("PedestrianBehaviour");
    if (!walker) return;
    if (auto* behaviour = dynamic_cast<Behaviour*>(character.GetByType(*walker))) behaviour->SetEnabled(false);
}
}  // namespace

// Null while there is no game manager or no player; callers have to allow for that.
Transform* EnemyAI_Alternate::PlayerTransform() const {
    if (!gameManager || !gameManager->player) return nullptr;
    return &gameManager->player->GetTransform();
}

// Normally run on the first frame, but PlayerDetected and GetHit call it earlier when a character
// is alerted or hit before then; partsTaken tells them whether it has run.
void EnemyAI_Alternate::TakeParts() {
    partsTaken = true;
    gameManager = GameManager::GM;
    rangedWeapons = Get<RangedWeapons>();
    meleeWeapons = Get<MeleeWeapons>();
    hand2handCombat = Get<HandToHandCombat>();
    nma = Get<NavAgent>();
    animator = Get<Animator>();
    hm = Get<HealthManager>();
    aicc = Get<AIFollow>();
    _transform = &GetTransform();
    cacheRigibody = Get<Rigidbody>();
}

void EnemyAI_Alternate::OnFirstFrame() {
    TakeParts();
    if (NPCState == NPC_STATE::Player_Detected) PlayerDetected();
    if (!startAnim.empty() && animator) {
        animator->SetBool("StartAnim", true);
        animator->Play(startAnim);
    }
    // A dormant character: with its agent disabled, OnPhysicsStep gets no further than its agent
    // check.
    if (Optimized_AI == OPTIMIZED_AI::YES) {
        if (cacheRigibody) cacheRigibody->isKinematic = true;
        if (aicc) aicc->SetEnabled(false);
        if (nma) nma->SetEnabled(false);
        if (animator) animator->SetEnabled(false);
    }
    // The lists must be filled before the equip call, which walks them. An equip made by
    // PlayerDetected earlier in this method came before this filling, so it is repeated here.
    InitializeWeapons();
    EquipByAttackType();
}

void EnemyAI_Alternate::EquipByAttackType() {
    switch (Current_Attack_Type) {
        case ATTACK_TYPE::RangedWeapon:
            if (rangedWeapons) rangedWeapons->EquipRangedWeapon();
            break;
        case ATTACK_TYPE::MeleeWeapon:
            if (meleeWeapons) meleeWeapons->EquipMeleeWeapon();
            break;
        case ATTACK_TYPE::HandToHand:
            // Fists have no weapon object to supply a range, so the distance is set directly.
            if (nma) nma->stoppingDistance = kPunchReach;
            break;
    }
}

void EnemyAI_Alternate::FacePlayer() {
    Transform* player = PlayerTransform();
    if (!player) return;
    Transform& self = GetTransform();
    Vec3 at = player->Position();
    // Aiming at the enemy's own height keeps the body upright: with the enemy at height 0 and the
    // player at 3, it looks at the point below the player instead of tilting up.
    at.y = self.Position().y;
    self.LookAt(at);
}

void EnemyAI_Alternate::OnPhysicsStep() {
    // The own flag first: a dormant or watching character touches nothing else.
    if (!playerDetected) return;
    NavAgent* agent = nma.Get();
    if (!agent || !agent->IsActiveAndEnabled()) return;
    // An agent without a destination reports no distance at all: it is not yet in reach.
    const bool engaged = agent->HasPath() && agent->RemainingDistance() <= agent->stoppingDistance;
    Animator* anim = animator.Get();
    if (engaged) {
        switch (Current_Attack_Type) {
            case ATTACK_TYPE::RangedWeapon:
                if (anim) anim->SetBool("Aim", true);
                FacePlayer();
                if (rangedWeapons && !rangedWeapons->isFiring) {
                    // Raised before the request and lowered by FireWeapon after the burst's rest,
                    // so an engaged enemy asks once per burst and not on each physics step.
                    rangedWeapons->isFiring = true;
                    rangedWeapons->FireButton();
                }
                break;
            case ATTACK_TYPE::MeleeWeapon:
                // The routine restarts itself, so it is started only on the step that enters the
                // stance; without this flag each physics step would add another chain. The other
                // attack's routine is stopped first in case the attack type has changed.
                if (!inFightingStance) {
                    if (anim) anim->SetBool("FightStance", true);
                    StopRoutine("StartPunching");
                    StartRoutine("StartMeleeAttack");
                    inFightingStance = true;
                }
                break;
            case ATTACK_TYPE::HandToHand:
                if (!inFightingStance) {
                    if (anim) anim->SetBool("FightStance", true);
                    StopRoutine("StartMeleeAttack");
                    StartRoutine("StartPunching");
                    inFightingStance = true;
                }
                break;
        }
        return;
    }
    // Out of reach: FightStance is lowered once, on the change, while Aim and isFiring are reset
    // on each step of a ranged enemy.
    if (inFightingStance) {
        if (anim) anim->SetBool("FightStance", false);
        inFightingStance = false;
    }
    if (Current_Attack_Type == ATTACK_TYPE::RangedWeapon) {
        if (anim) anim->SetBool("Aim", false);
        if (rangedWeapons) rangedWeapons->isFiring = false;
    }
}

void EnemyAI_Alternate::PlayerDetected() {
    // Makes repeated alerts harmless: a hunting enemy does not restart the hunt, and a dead one
    // does not get up.
    if (isDead || playerDetected) return;
    if (!partsTaken) TakeParts();
    NPCState = NPC_STATE::Player_Detected;
    // Must be set before AlertPartners. If two enemies list each other, the second finds this flag
    // up and does not call back, which ends the recursion.
    playerDetected = true;
    // NinjaBlades recognises its targets by this tag.
    Owner().SetTag("Enemy");
    if (animator) animator->SetBool("StartAnim", false);
    if (cacheRigibody) cacheRigibody->isKinematic = false;
    if (auto* runner = Get<RunCirclesNavMesh>(); runner && runner->Enabled()) runner->SetEnabled(false);
    DisablePedestrianWalk(Owner());
    if (aicc) {
        aicc->SetEnabled(true);
        aicc->target = PlayerTransform();
    }
    // The agent's speed is the brake throughout this class: 0 holds the enemy, 0.8 lets it chase,
    // and RunToPoint uses 1.
    if (nma) nma->speed = kChaseSpeed;
    if (!partnersAlerted) AlertPartners();
    // Shows the weapon and sets the stopping distance that OnPhysicsStep measures against.
    EquipByAttackType();
}

void EnemyAI_Alternate::IdleWatch() {
    if (isDead) return;
    NPCState = NPC_STATE::Idle_Watch;
    if (animator) animator->SetBool("StartAnim", true);
    // Drops the follow target and the speed but leaves playerDetected as it is; ResetDetection is
    // what clears that flag.
    if (aicc) aicc->target.Reset();
    if (nma) nma->speed = 0;
    if (auto* runner = Get<RunCirclesNavMesh>(); runner && !runner->Enabled()) runner->SetEnabled(true);
}

void EnemyAI_Alternate::RunToPoint(Ref<Transform> target) {
    if (animator) animator->SetBool("StartAnim", false);
    if (aicc) aicc->target = target;
    if (nma) nma->speed = kRunSpeed;
}

void EnemyAI_Alternate::ChaseAgain() {
    // GetHit schedules this one second ahead, and the enemy may have died by then; the check keeps
    // a corpse from getting its speed back.
    if (!isDead && nma) nma->speed = kChaseSpeed;
}

// Appends to the lists without clearing them, so a second call would enter each weapon twice.
// Needs TakeParts first, since without the weapon components nothing is collected.
void EnemyAI_Alternate::InitializeWeapons() {
    if (!rightforearm) return;
    for (HitCheck* box : rightforearm->GetAllInChildren<HitCheck>(true)) {
        // Only boxes marked as a melee weapon qualify; a HitCheck with another attack type, such
        // as one for a fist, is passed over.
        if (meleeWeapons && box->Attack_Type == AttackType::MeleeWeapon && box->hasWeapon) {
            meleeWeapons->AvailableMeleeWeapon.push_back(box);
        }
    }
    for (WeaponScript* gun : rightforearm->GetAllInChildren<WeaponScript>(true)) {
        if (rangedWeapons && gun->hasWeapon) rangedWeapons->AvailableRangedWeapons.push_back(gun);
    }
}

// MeleeAttack_StateScript calls this pair as the swing enters and leaves its damage window;
// GetHit, Die and ResetDetection also clear the flag, which cuts a swing short.
void EnemyAI_Alternate::SetMeleeHittingTrue() { hitting = true; }
void EnemyAI_Alternate::SetMeleeHittingFalse() { hitting = false; }

Routine EnemyAI_Alternate::StartPunching() {
    if (isDead || !hand2handCombat) co_return;
    // Hand2Hand_Attack_Speed is a wait in seconds, so a larger value punches more slowly: at 0.5,
    // PunchA comes after 0.5 s, PunchB after 1 s and the next PunchA after 1.5 s.
    co_await Wait::Seconds(hand2handCombat->Hand2Hand_Attack_Speed);
    if (animator) animator->SetTrigger("PunchA");
    // Checked again because the component may have gone during the wait, and the next line reads
    // from it.
    if (!hand2handCombat) co_return;
    co_await Wait::Seconds(hand2handCombat->Hand2Hand_Attack_Speed);
    if (animator) animator->SetTrigger("PunchB");
    // A new run and not a loop, so isDead is tested again before each pair of punches.
    StartRoutine("StartPunching");
}

Routine EnemyAI_Alternate::StartMeleeAttack() {
    if (isDead) co_return;
    // The weapon is looked up after each wait: it may have been dropped meanwhile.
    auto swing = [this](size_t which) -> const HitCheck* {
        const HitCheck* weapon = meleeWeapons ? meleeWeapons->Current_Equipped_Weapon.Get() : nullptr;
        // Asking for index 1 demands at least two animations, which makes both [0] and [1] below
        // valid. A weapon with a single animation gives null and the routine ends.
        return weapon && weapon->MeleeWeapon_Animation.size() > which ? weapon : nullptr;
    };
    const HitCheck* weapon = swing(1);
    if (!weapon) co_return;
    co_await Wait::Seconds(weapon->Weapon_ReHit_Time);
    if (!(weapon = swing(1))) co_return;
    // The melee branch of OnPhysicsStep does not turn the enemy, so each swing aims itself just
    // before its trigger.
    FacePlayer();
    if (animator) animator->SetTrigger(weapon->MeleeWeapon_Animation[0]);
    co_await Wait::Seconds(weapon->Weapon_ReHit_Time);
    if (!(weapon = swing(1))) co_return;
    FacePlayer();
    if (animator) animator->SetTrigger(weapon->MeleeWeapon_Animation[1]);
    StartRoutine("StartMeleeAttack");
}

void EnemyAI_Alternate::GetHit(int damage, bool showBlood) {
    if (!partsTaken) TakeParts();
    if (levelFailIfKilled && gameManager) gameManager->StartRoutine("LevelFailed", 1);
    if (animator) animator->SetBool("StartAnim", false);
    hitting = false;
    if (nma) nma->speed = 0;
    // Ends the halt begun by the zero speed above.
    CallLater("ChaseAgain", kStaggerSeconds);
    if (animator) {
        animator->ResetTrigger("GetHit");
        animator->SetTrigger("GetHit");
    }
    if (hm) {
        // With 100 health a hit of 25 leaves 75 and staggers; a blade from hiding takes 200,
        // leaves -100 and goes to Die, which sets the health back to 0. Health already at 0 or
        // below is not reduced further, but Die runs again.
        if (hm->health > 0) hm->health -= damage;
        if (hm->health <= 0) {
            Die();
        } else {
            Stagger(showBlood);
        }
    }
    // Also reached when the hit was fatal, so a victim that never noticed the player can still
    // warn its partners.
    if (!partnersAlerted) AlertPartners();
}

// Expects hm to be set; GetHit calls it only inside its own check for that.
void EnemyAI_Alternate::Die() {
    StopRoutine("StartPunching");
    hitting = false;
    hm->health = 0;
    // Later hits can bring a dead enemy here again. The count, the spawned objects and the events
    // belong to the first time only, while the shutdown steps below may repeat. isDead goes up
    // before any of them, so listeners already see a dead enemy.
    if (!isDead) {
        isDead = true;
        // From here on a NinjaBlades blade no longer takes the body for an enemy.
        Owner().SetTag("Untagged");
        // The manager hears of the kill before SpawnKillObjects and the comparisons below read its
        // enemiesDefeated.
        if (incrementEnemiesKilled && gameManager) gameManager->EnemyKilled();
        SpawnKillObjects();
        if (gameManager) {
            if (gameManager->enemiesDefeated == gameManager->levelEnemies) AllKilled.Invoke();
            // An exact match, not a threshold: with NoKilled 3 the event fires only if the count
            // stands at 3 when this enemy dies.
            if (gameManager->enemiesDefeated == NoKilled) NoOfKilled.Invoke();
        }
        ThisKilled.Invoke();
    }
    if (rightforearm) {
        // The forearm's collider and hit check go off so that a falling arm cannot strike the
        // player.
        if (auto* box = rightforearm->Get<BoxCollider>()) box->SetEnabled(false);
        if (auto* fist = rightforearm->Get<HitCheck>()) fist->SetEnabled(false);
    }
    if (animator) animator->SetBool("Dead", true);
    if (auto* runner = Get<RunCirclesNavMesh>()) runner->SetEnabled(false);
    if (aicc) aicc->SetEnabled(false);
    if (nma) nma->speed = 0;
    if (auto* capsule = Get<CapsuleCollider>()) capsule->SetEnabled(false);
    SetEnabled(false);
    if (cacheRigibody) cacheRigibody->isKinematic = true;
    if (nma) nma->SetEnabled(false);
    // Emptied first, so that a repeated call does not list the sprites twice.
    s.clear();
    for (SpriteRenderer* sprite : Owner().GetAllInChildren<SpriteRenderer>(false)) {
        s.push_back(sprite);
        if (sprite->Owner().Name() == "radarSprite") sprite->Owner().SetActive(false);
    }
    // The body stays in the scene for five seconds before the whole object is deactivated.
    CallLater("Disable", kDisableAfterDeathSeconds);
}

void EnemyAI_Alternate::SpawnKillObjects() {
    const int killed = gameManager ? gameManager->enemiesDefeated : 0;
    const int total = gameManager ? gameManager->levelEnemies : 0;
    // The lists run in parallel by index: entry i of instantiateAfter is the condition for object
    // i. The shorter of the two ends the loop, so an object without a condition is not spawned.
    for (size_t i = 0; i < instantiateObject.size() && i < instantiateAfter.size(); ++i) {
        bool holds = false;
        switch (instantiateAfter[i]) {
            case EnableAfter::ThisEnemyKilled:
                holds = true;
                break;
            case EnableAfter::NumberOfEnemies:
                // The third list may be shorter; a missing number means the condition does not
                // hold. With 5 at this index, the object appears only on a death that finds the
                // count at 5.
                holds = i < InstantiateAfter_NoKilled.size() && killed == InstantiateAfter_NoKilled[i];
                break;
            case EnableAfter::AllEnemiesKilled:
                // Without a manager both numbers are 0 and would compare equal, hence the extra
                // test.
                holds = gameManager && killed == total;
                break;
        }
        SceneObject* original = instantiateObject[i].Get();
        if (!holds || !original) continue;
        // Placed where the enemy died but turned as the template is.
        SceneObject& copy = SceneObject::Copy(*original, GetTransform().Position() + kKillSpawnOffset,
                                              original->GetTransform().Rotation());
        // The template may be kept inactive in the scene, so the copy is switched on explicitly.
        copy.SetActive(true);
    }
}

void EnemyAI_Alternate::Stagger(bool showBlood) {
    const Vec3 at = GetTransform().Position();
    const Quat unrotated{1, 0, 0, 0};
    if (showBlood) {
        if (bloodParticle) SceneObject::Copy(*bloodParticle, at + kBloodOffset, unrotated);
        if (bloodSplash_Ground) SceneObject::Copy(*bloodSplash_Ground, at + kBloodPoolOffset, unrotated);
    }
    // With no clips there is no valid index to draw, so the list is tested before the random pick.
    if (!getHitAudio.empty()) {
        const AudioClip& clip = getHitAudio[Random::Range(0, static_cast<int>(getHitAudio.size()))];
        if (auto* source = Get<AudioSource>()) source->PlayOneShot(clip);
    }
    // Being hurt gives the player away, even to an enemy that was only watching.
    if (!playerDetected) PlayerDetected();
}

void EnemyAI_Alternate::CallGetHitFromAnimator() { GetHit(kFinishingBlow, false); }

// Lowers canBeHit at once; the routine raises it again 0.4 s later.
void EnemyAI_Alternate::SetCanBeHit() {
    canBeHit = false;
    StartRoutine("CanBeHit");
}

Routine EnemyAI_Alternate::CanBeHit() {
    co_await Wait::Seconds(kPunchWindowSeconds);
    canBeHit = true;
}

void EnemyAI_Alternate::AlertPartners() {
    // Returns without setting partnersAlerted, so an enemy with another setting asks again on the
    // next hit, to no effect.
    if (alertPartnersAfter != AlertPartnersAfter::PlayerDetected && alertPartnersAfter != AlertPartnersAfter::Both) {
        return;
    }
    for (const Ref<SceneObject>& partner : partners) {
        if (!partner) continue;
        auto* ai = partner->Get<EnemyAI_Alternate>();
        if (ai && !ai->isDead && !ai->playerDetected) ai->PlayerDetected();
    }
    // ResetDetection leaves this set, so an enemy that loses the player and finds him again does
    // not warn its partners a second time.
    partnersAlerted = true;
}

Routine EnemyAI_Alternate::ResetDetection() {
    if (isDead || !playerDetected) co_return;
    NPCState = NPC_STATE::Idle_Watch;
    if (aicc) aicc->target.Reset();
    if (EnemyVision) {
        EnemyVision->SetActive(false);
        // The hg:: is needed because inside this class the plain name means the method
        // PlayerDetected, not the type.
        for (hg::PlayerDetected* vision : EnemyVision->GetAllInChildren<hg::PlayerDetected>(true)) {
            vision->castLine = false;
        }
    }
    // Cleared before the wait, so OnPhysicsStep stops driving attacks at once.
    playerDetected = false;
    hitting = false;
    // These routines restart themselves and would go on swinging at a player the enemy has lost.
    StopRoutine("StartMeleeAttack");
    StopRoutine("StartPunching");
    if (animator) {
        animator->SetBool("FightStance", false);
        animator->SetBool("Aim", false);
    }
    if (nma) nma->speed = 0;
    // Lets the next engagement count as a fresh one; left true, OnPhysicsStep would not start the
    // attack routine again.
    inFightingStance = false;
    // The vision object stays off for seven seconds, which gives the player time to get away
    // before it can detect again.
    co_await Wait::Seconds(kBlindSeconds);
    if (EnemyVision) EnemyVision->SetActive(true);
}

Routine EnemyAI_Alternate::StartGettingHit() {
    co_await Wait::Seconds(4);
    if (animator) animator->SetTrigger("GetHit");
    if (hm) {
        if (hm->health > 0) hm->health -= 50;
        if (hm->health <= 0 && animator) animator->SetBool("Dead", true);
    }
    StartRoutine("StartGettingHit");
}

void EnemyAI_Alternate::Disable() { Owner().SetActive(false); }

void EnemyAI_Alternate::SetLevelFailIfKilled(bool val) { levelFailIfKilled = val; }

void EnemyAI_Alternate::OnCollisionEnter(Collision& collision) {
    if (!collision.collider) return;
    const SceneObject& other = collision.Object();
    // Being run into by either kind of vehicle goes through GetHit like other damage, so the kill
    // is counted and the events fire; it just shows no blood.
    if (other.CompareTag("PlayerCar") || other.CompareTag("Delivery")) GetHit(kFinishingBlow, false);
}

void EnemyAI_Alternate::OnTapped() {
    // Without a player the tap has no one to turn; it is the player who turns, not this character.
    if (!gameManager || !gameManager->player) return;
    gameManager->player->GetTransform().LookAt(GetTransform().Position());
}

// StartRoutine, StopRoutine and CallLater refer to these members by string, for example
// "ChaseAgain", "Disable" and "StartPunching", so a rename has to change both places.
void EnemyAI_Alternate::Describe(TypeInfo<EnemyAI_Alternate>& t) {
    t.base<Behaviour>()
        .field("gameManager", &EnemyAI_Alternate::gameManager)
        .field("hand2handCombat", &EnemyAI_Alternate::hand2handCombat)
        .field("rangedWeapons", &EnemyAI_Alternate::rangedWeapons)
        .field("meleeWeapons", &EnemyAI_Alternate::meleeWeapons)
        .field("NPCState", &EnemyAI_Alternate::NPCState)
        .field("Optimized_AI", &EnemyAI_Alternate::Optimized_AI)
        .field("playerDetected", &EnemyAI_Alternate::playerDetected)
        .field("incrementEnemiesKilled", &EnemyAI_Alternate::incrementEnemiesKilled)
        .field("getHitAudio", &EnemyAI_Alternate::getHitAudio)
        .field("startAnim", &EnemyAI_Alternate::startAnim)
        .field("levelFailIfKilled", &EnemyAI_Alternate::levelFailIfKilled)
        .field("isDead", &EnemyAI_Alternate::isDead)
        .field("Current_Attack_Type", &EnemyAI_Alternate::Current_Attack_Type)
        .field("bloodParticle", &EnemyAI_Alternate::bloodParticle)
        .field("bloodSplash_Ground", &EnemyAI_Alternate::bloodSplash_Ground)
        .field("rightforearm", &EnemyAI_Alternate::rightforearm)
        .field("hitting", &EnemyAI_Alternate::hitting)
        .field("EnemyVision", &EnemyAI_Alternate::EnemyVision)
        .field("instantiateObject", &EnemyAI_Alternate::instantiateObject)
        .field("instantiateAfter", &EnemyAI_Alternate::instantiateAfter)
        .field("InstantiateAfter_NoKilled", &EnemyAI_Alternate::InstantiateAfter_NoKilled)
        .field("ThisKilled", &EnemyAI_Alternate::ThisKilled)
        .field("AllKilled", &EnemyAI_Alternate::AllKilled)
        .field("NoOfKilled", &EnemyAI_Alternate::NoOfKilled)
        .field("NoKilled", &EnemyAI_Alternate::NoKilled)
        .field("nma", &EnemyAI_Alternate::nma)
        .field("animator", &EnemyAI_Alternate::animator)
        .field("hm", &EnemyAI_Alternate::hm)
        .field("inFightingStance", &EnemyAI_Alternate::inFightingStance)
        .field("canBeHit", &EnemyAI_Alternate::canBeHit)
        .field("partners", &EnemyAI_Alternate::partners)
        .field("alertPartnersAfter", &EnemyAI_Alternate::alertPartnersAfter)
        .field("partnersAlerted", &EnemyAI_Alternate::partnersAlerted)
        .field("s", &EnemyAI_Alternate::s)
        .field("_transform", &EnemyAI_Alternate::_transform)
        .field("cacheRigibody", &EnemyAI_Alternate::cacheRigibody)
        .field("aicc", &EnemyAI_Alternate::aicc)
        .method("PlayerDetected", &EnemyAI_Alternate::PlayerDetected)
        .method("IdleWatch", &EnemyAI_Alternate::IdleWatch)
        .method("RunToPoint", &EnemyAI_Alternate::RunToPoint)
        .method("ChaseAgain", &EnemyAI_Alternate::ChaseAgain)
        .method("InitializeWeapons", &EnemyAI_Alternate::InitializeWeapons)
        .method("SetMeleeHittingTrue", &EnemyAI_Alternate::SetMeleeHittingTrue)
        .method("SetMeleeHittingFalse", &EnemyAI_Alternate::SetMeleeHittingFalse)
        .method("GetHit", &EnemyAI_Alternate::GetHit)
        .method("CallGetHitFromAnimator", &EnemyAI_Alternate::CallGetHitFromAnimator)
        .method("SetCanBeHit", &EnemyAI_Alternate::SetCanBeHit)
        .method("AlertPartners", &EnemyAI_Alternate::AlertPartners)
        .method("Disable", &EnemyAI_Alternate::Disable)
        .method("SetLevelFailIfKilled", &EnemyAI_Alternate::SetLevelFailIfKilled)
        .routine("StartPunching", &EnemyAI_Alternate::StartPunching)
        .routine("StartMeleeAttack", &EnemyAI_Alternate::StartMeleeAttack)
        .routine("ResetDetection", &EnemyAI_Alternate::ResetDetection)
        .routine("StartGettingHit", &EnemyAI_Alternate::StartGettingHit)
        .routine("CanBeHit", &EnemyAI_Alternate::CanBeHit);
}
HG_REGISTER_TYPE(EnemyAI_Alternate)

}  // namespace hg
