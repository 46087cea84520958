#pragma once
// RangedWeapons: an enemy's firearms and its firing chain. The engaged enemy requests a
// burst (FireButton sets "Fire"); the fire animation's event calls Fire, and each run of
// FireWeapon is one shot: a sphere cast of radius 0.2 from the muzzle along its forward
// axis, up to 100. Only hits on the player count toward the burst; after the burst's
// hits the chain rests 3 s of game time and clears `isFiring`. The chain ignores
// distance, aim and the enemy's life until its object is deactivated.
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/physics/Physics.h"

namespace hg {

class EnemyAI_Alternate;
class WeaponScript;

class RangedWeapons : public Behaviour {
public:
    Ref<EnemyAI_Alternate> eai;  // the owner, on creation
    std::vector<Ref<WeaponScript>> AvailableRangedWeapons;  // filled by InitializeWeapons
    Ref<WeaponScript> Current_Equipped_Weapon;
    Ref<SceneObject> RayCast_Pos;      // muzzle: origin and forward of shots and projectiles
    std::vector<std::string> enemyTags;  // tags a shot may hurt
    bool isFiring = false;             // a burst was requested and has not ended
    RaycastHit hit;                    // the last shot's

    void OnCreate() override;

    // Every carried weapon shows; the last one in the list is the one in use.
    void EquipRangedWeapon();
    void FireButton();
    void Fire();
    Routine FireWeapon();
    // A copy of the weapon's projectile at the muzzle, flying at 20 along its forward.
    void Instantiate_Projectile();
    void SetAnimatorFireBoolFalse();
    // After 3 s the equipped weapon's bursts are one hit long.
    Routine ResetBurstLimit();

    static void Describe(TypeInfo<RangedWeapons>& t);
};

}  // namespace hg
