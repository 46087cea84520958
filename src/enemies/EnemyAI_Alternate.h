#pragma once
// EnemyAI_Alternate: a hostile character (or one that must not be harmed). It watches,
// notices the player, chases across the navigation mesh through its AI follow
// component and attacks once within its stopping distance: punches, melee swings or
// bursts of fire. It also receives every blow (GetHit): stagger, blood, death, the kill
// count and what a kill sets off, partner alerts and the smoke reset.
//
// A dormant character (`Optimized_AI` YES) is frozen until the player's proximity
// trigger wakes it. The pace is the agent's speed: 0 stands, 0.8 chases, 1 runs.
// Components a takedown removed (AI follow, mover, capsule, rigidbody) are skipped.
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Core.h"

namespace hg {

class AIFollow;
class Animator;
class AudioSource;
class GameManager;
class HandToHandCombat;
class HealthManager;
class MeleeWeapons;
class NavAgent;
class RangedWeapons;
class Rigidbody;
class SpriteRenderer;

enum class NPC_STATE { Idle_Watch = 0, Player_Detected = 1, Patrolling = 2 };
enum class OPTIMIZED_AI { YES = 0, NO = 1 };
enum class ATTACK_TYPE { HandToHand = 0, MeleeWeapon = 1, RangedWeapon = 2 };
// `Killed` is accepted but alerts nobody, as `None`.
enum class AlertPartnersAfter { Killed = 0, PlayerDetected = 1, Both = 2, None = 3 };
enum class EnableAfter { AllEnemiesKilled = -1, ThisEnemyKilled = 0, NumberOfEnemies = 1 };

class EnemyAI_Alternate : public Behaviour {
public:
    using TriggerEvents = EventList;

    Ref<GameManager> gameManager;  // its player object is the chase target
    Ref<HandToHandCombat> hand2handCombat;
    Ref<RangedWeapons> rangedWeapons;
    Ref<MeleeWeapons> meleeWeapons;
    NPC_STATE NPCState = NPC_STATE::Idle_Watch;  // Player_Detected at start: hunts from the start
    OPTIMIZED_AI Optimized_AI = OPTIMIZED_AI::YES;
    bool playerDetected = false;
    bool incrementEnemiesKilled = true;  // the death counts toward the level's tally
    std::vector<AudioClip> getHitAudio;  // one plays on each non-lethal hit
    std::string startAnim;               // an animator state played at start; empty: none
    bool levelFailIfKilled = false;      // any hit fails the level 1 s later
    bool isDead = false;
    ATTACK_TYPE Current_Attack_Type = ATTACK_TYPE::HandToHand;
    Ref<SceneObject> bloodParticle;       // template copied at the chest on a bloody hit
    Ref<SceneObject> bloodSplash_Ground;  // template copied at the feet on a bloody hit
    Ref<SceneObject> rightforearm;        // carries the fist hit box; its subtree the weapons
    bool hitting = false;                 // the current attack's damage window is open
    Ref<SceneObject> EnemyVision;         // the child holding the vision triggers
    // Kill spawns: entry i of instantiateObject is copied when entry i of
    // instantiateAfter holds (NumberOfEnemies compares InstantiateAfter_NoKilled[i]).
    std::vector<Ref<SceneObject>> instantiateObject;
    std::vector<EnableAfter> instantiateAfter;
    std::vector<int> InstantiateAfter_NoKilled;
    TriggerEvents ThisKilled;  // this character died
    TriggerEvents AllKilled;   // this death made the kill count the level's enemy total
    TriggerEvents NoOfKilled;  // this death made the kill count NoKilled
    int NoKilled = 0;
    Ref<NavAgent> nma;
    Ref<Animator> animator;
    Ref<HealthManager> hm;
    bool inFightingStance = false;  // in stance, its attack routine started
    bool canBeHit = true;           // the player's melee hit box may hit now
    std::vector<Ref<SceneObject>> partners;
    AlertPartnersAfter alertPartnersAfter = AlertPartnersAfter::None;
    bool partnersAlerted = false;
    std::vector<Ref<SpriteRenderer>> s;  // the active sprite renderers found at death
    Ref<Transform> _transform;
    Ref<Rigidbody> cacheRigibody;
    Ref<AIFollow> aicc;  // its target is what the character walks to

    void OnFirstFrame() override;
    void OnPhysicsStep() override;
    void OnCollisionEnter(Collision& collision) override;
    // The player turns to look straight at this character.
    void OnTapped() override;

    // Hunt the player; nothing when dead or already hunting.
    void PlayerDetected();
    void IdleWatch();
    // Run at speed 1 to `target` without hunting.
    void RunToPoint(Ref<Transform> target);
    void ChaseAgain();
    // Collects the carried weapons under `rightforearm`, inactive ones included.
    void InitializeWeapons();
    void SetMeleeHittingTrue();
    void SetMeleeHittingFalse();

    // A blow of `damage` health: death at 0 (health never below 0), otherwise a stagger.
    void GetHit(int damage, bool showBlood);
    // The end of a knockout reaction: GetHit(1000, false).
    void CallGetHitFromAnimator();
    // The player's melee hit box may not hit again for 0.4 s of game time.
    void SetCanBeHit();
    void AlertPartners();
    void Disable();  // deactivates the character's object
    void SetLevelFailIfKilled(bool val);

    // Punch cycle: "PunchA", then "PunchB", each Hand2Hand_Attack_Speed s apart, forever.
    Routine StartPunching();
    // Swing cycle of the equipped weapon's two triggers, Weapon_ReHit_Time s apart, forever.
    Routine StartMeleeAttack();
    // Forgets the player and is blind for 7 s of game time (a smoke cloud).
    Routine ResetDetection();
    // Repeating damage: 50 health every 4 s, bypassing GetHit.
    Routine StartGettingHit();
    Routine CanBeHit();

    static void Describe(TypeInfo<EnemyAI_Alternate>& t);

private:
    // Start-up's first step, also made by whatever reaches the character before its
    // first frame (a partner's alert, a hit), so it never acts without its parts.
    void TakeParts();
    void EquipByAttackType();
    void FacePlayer();
    void Die();
    void SpawnKillObjects();
    void Stagger(bool showBlood);
    Transform* PlayerTransform() const;

    bool partsTaken = false;
};

HG_ENUM_NAMES(NPC_STATE, {"Idle_Watch", 0}, {"Player_Detected", 1}, {"Patrolling", 2})
HG_ENUM_NAMES(OPTIMIZED_AI, {"YES", 0}, {"NO", 1})
HG_ENUM_NAMES(ATTACK_TYPE, {"HandToHand", 0}, {"MeleeWeapon", 1}, {"RangedWeapon", 2})
HG_ENUM_NAMES(AlertPartnersAfter, {"Killed", 0}, {"PlayerDetected", 1}, {"Both", 2}, {"None", 3})
HG_ENUM_NAMES(EnableAfter, {"AllEnemiesKilled", -1}, {"ThisEnemyKilled", 0}, {"NumberOfEnemies", 1})

}  // namespace hg
