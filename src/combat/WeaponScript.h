#pragma once
// WeaponScript: a firearm an enemy carries, one per weapon object under its right
// forearm. Its numbers set the enemy's burst: `attack_Per_Busts` hits, shots
// `fireRate` s apart, then a 3 s pause.
#include "platform/audio/AudioClip.h"
#include "platform/core/Core.h"

namespace hg {

class WeaponScript : public Behaviour {
public:
    int damage = 0;                   // health taken from the player per hit
    float Weapon_Attack_Range = 0;    // the holder's stopping distance: it engages from this far
    int attack_Per_Busts = 0;         // hits per burst
    int remainingBurst = 0;           // hits left in this burst
    float fireRate = 0;               // seconds of game time between shots of a burst
    bool hasWeapon = false;           // carried by this enemy
    Ref<SceneObject> projectile_template;
    AudioClip fireSound;              // played on each shot, on the weapon's own audio source
    Ref<SceneObject> muzzleFlash;     // activated on each shot; it hides itself

    // The shot's sound and flash.
    void Fire();

    static void Describe(TypeInfo<WeaponScript>& t);
};

}  // namespace hg
