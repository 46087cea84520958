#pragma once
// PlayerAttackCheck: the hit box of a melee weapon in the player's hand (a trigger
// collider with an audio source), and that weapon's entry in the player's melee set.
// Only a `specialMelee` box deals damage, and only while its player's hit window is
// open; an enemy takes at most one such hit per 0.4 s.
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"

namespace hg {

class PlayerScript;

enum class HittingObject { rightHand = 0, leftHand = 1, rightFoot = 2, leftFoot = 3, specialMelee = 4 };

class PlayerAttackCheck : public Behaviour {
public:
    HittingObject hittingObject = HittingObject::rightHand;
    Ref<PlayerScript> ps;  // whose hit window gates this box
    std::vector<std::string> targetTags;
    int damage = 50;
    int MeleeAttack_ID = 0;  // the animator int "MeleeAttackID" while swinging this weapon
    bool isAvailable = false;  // owned
    bool showBlood = true;
    std::string weaponSprite;  // the icon's content path

    void OnTriggerEnter(Collider& other) override;
    // The object of `col`: an enemy (only while it can be hit) or else a prop.
    void ApplyDamage(Ref<Collider> col);
    // The swing sound, unless it still plays.
    void AttackSound();

    static void Describe(TypeInfo<PlayerAttackCheck>& t);
};

HG_ENUM_NAMES(HittingObject, {"rightHand", 0}, {"leftHand", 1}, {"rightFoot", 2}, {"leftFoot", 3},
              {"specialMelee", 4})

}  // namespace hg
