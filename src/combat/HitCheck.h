#pragma once
// HitCheck: an enemy's hit box, a trigger on its fist (right forearm) or on a melee
// weapon it carries. A box hurts a target with one of `HitObjectTags` once per open
// damage window of its owner, only while that target's health is above 0, and only
// when it fits the owner's attack type: fists for hand-to-hand, a weapon box for a
// melee weapon, never for a gunman. A box already touching the target when the window
// opens hurts it too: our attack animations do not carry the box into the target.
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Core.h"

namespace hg {

class EnemyAI_Alternate;

enum class AttackType { Hand2Hand = 0, MeleeWeapon = 1 };

class HitCheck : public Behaviour {
public:
    AttackType Attack_Type = AttackType::Hand2Hand;
    float Weapon_ReHit_Time = 0;    // seconds of game time between the cycle's two swings
    float Weapon_Attack_Range = 0;  // the holder's stopping distance
    std::vector<std::string> MeleeWeapon_Animation;  // the two swings' animator triggers
    bool hasWeapon = false;         // carried by this enemy
    Ref<EnemyAI_Alternate> eai;     // the owner
    std::vector<std::string> HitObjectTags;  // such objects carry the character controller
    int damage = 0;
    // One plays on the owner's audio source as a blow lands; empty: it lands silently.
    std::vector<AudioClip> hitAudio;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;

    static void Describe(TypeInfo<HitCheck>& t);
};

HG_ENUM_NAMES(AttackType, {"Hand2Hand", 0}, {"MeleeWeapon", 1})

}  // namespace hg
