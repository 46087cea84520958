#pragma once
// PlayerScript: the game's own behaviour on the player, beside its controller. It holds
// the combat state and the on-screen combat buttons, blends into and out of water,
// shows a blocked area's message, faces the nearest enemy in sight while firing, cycles and fires the three weapon
// sets and runs the close-combat moves: takedowns, melee swings and throws.
//
// Every operation is a silent no-op when its guard fails. The ready state is the base
// layer (0) of `animator` in "Free Movement" or "Free Crouch".
#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"

namespace hg {

class GameManager;
class PlayerAttackCheck;
class PlayerController;
class PlayerWeaponScript;
class SpecialAttackZoneScript;
class UIController;

class PlayerScript : public Behaviour {
public:
    Ref<PlayerController> vtdc;  // the controller on this object, before the first frame
    Ref<PlayerAttackCheck> currentMeleeWeapon;
    Ref<PlayerWeaponScript> currentRangedWeapon;
    Ref<PlayerWeaponScript> currentThrowWeapon;
    Ref<SpecialAttackZoneScript> saz;  // the action zone: its currentTarget is the enemy in reach
    bool isGunEquipped = false;
    bool isFiring = false;       // the fire button is held; a refused start is retried while it is
    bool meleeHitting = false;   // the melee weapon's hit window is open
    bool isAttacking = false;    // a throw is under way
    Ref<SceneObject> Attack_Button;
    Ref<SceneObject> SpecialAttack_Button;
    Ref<SceneObject> CrouchButton;
    Ref<SceneObject> switchMelee;
    Ref<SceneObject> FireGun_Butt;     // carries a button whose interactable flag is switched
    Ref<SceneObject> MeleeAttack_Butt;
    Ref<SceneObject> ThrowAttack_Butt; // carries a button whose interactable flag is switched
    // The weapons in the hands, hidden until selected, in cycling order.
    std::vector<Ref<PlayerAttackCheck>> MeleeWeaponMeshes;
    std::vector<Ref<PlayerWeaponScript>> RangedWeaponMeshes;
    std::vector<Ref<PlayerWeaponScript>> ThrowWeaponMeshes;
    // One past the selected weapon's place in its array; 0: none selected.
    int currentMeleeIndex = 0;
    int currentRangedWeaponsIndex = 0;
    int currentThrowWeaponIndex = 0;
    std::vector<Ref<SceneObject>> enemiesInSight;  // kept by the player's sight trigger
    float closestDistance = 100;  // scratch minimum of CheckDistance; 100 after every choice
    Ref<SceneObject> currentFireTarget;  // the enemy faced while firing and thrown at
    Ref<AudioSource> audioSource;
    Ref<Animator> animator;
    bool inDynamicAction = false;  // carrying a crate
    Ref<UIController> uicontroller;
    Ref<GameManager> gm;
    Ref<Transform> _transform;
    Ref<Transform> ObjectCarryPoint;  // a carried object is held here
    float swimAnimatorValue = 0;  // the swim blend 0..1, mirrored into the animator float "Swim"
    bool isDynamicObjectPicked = false;  // the pending carry action is a pick, not a drop

    void OnFirstFrame() override;
    void OnPhysicsStep() override;
    void OnCollisionEnter(Collision& collision) override;
    void OnCollisionExit(Collision& collision) override;

    // Turns the player about the vertical axis to the nearest live enemy in sight under
    // 100 away (ties keep the earlier one) and drops the dead ones from the list.
    void CheckDistance();
    Routine SetSwimTo1();
    Routine SetSwimTo0();

    // Weapon sets: each press selects the next owned weapon, then none.
    void NextRangedWeapon();
    void NextMeleeWeapon();
    void NextThrowableWeapon();
    void Equip_Unequip_Gun();
    void Firing();
    void StopFiring();
    void WeaponFire();
    void ThrowBladesFire();

    // Close combat.
    void SpecialAttack();
    void CounterKnockOutAttack();
    void KnockOutAttackStart();
    void CounterKnockOutAttack1Start();
    void CounterKnockOutAttack2Start();
    void KnockOutAttackEnd();
    void CounterKnockOutAttack1End();
    void CounterKnockOutAttack2End();
    void SpecialMeleeAttack();
    void MeleeAttack_Start();
    void MeleeAttack_End();
    void SetMeleeHittingTrue();
    void SetMeleeHittingFalse();
    void ThrowWeaponAttack_Start();
    void ThrowWeaponAttack_End();

    // Conversation points: the level manager's current one is the last entered, and
    // none once the player leaves any.
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    // Carrying: the action button puts the carried object down when one is carried,
    // else picks up the one in reach unless the player crouches.
    void DynamicActionButton();
    // The pick or the drop itself, now or at the contact moment of the waist-level clip.
    void DynamicObjectAction();
    // The end event of a chore clip: finishes the current chore, if there is one.
    void InteractionEnd();

    static void Describe(TypeInfo<PlayerScript>& t);

private:
    struct Takedown;
    void StartTakedown(const Takedown& takedown);
    void EndTakedown(void (PlayerController::*poseEnd)());
    bool InReadyState() const;
    bool BaseStateIs(std::initializer_list<std::string_view> states) const;
    float Health() const;
    void ShowDetail(int slot, const std::string& sprite);
    void SetInteractable(const Ref<SceneObject>& button, bool interactable);
    void ShowGunAmmo(int rounds);
    void ShowThrowCount(int rounds);
    void ClearBlockedArea();
    void ResumeFiring();
    void CratePickDrop(bool isPicked);
};

}  // namespace hg
