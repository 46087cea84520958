#pragma once
// PlayerWeaponScript: a gun or a throw weapon in the player's hand (its object has an
// audio source). A gun shoots an instant ray from `fireRaycastOrigin`; a throw weapon
// launches a copy of its projectile template from there.
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"
#include "platform/physics/Physics.h"

namespace hg {

class GameManager;

class PlayerWeaponScript : public Behaviour {
public:
    std::vector<std::string> enemyTags;  // tags a shot may damage
    int damage = 0;
    AudioClip fireSound;
    int maxRounds = 0;
    int roundLeft = 0;  // rounds or throws left
    Ref<SceneObject> muzzleFlash;  // shown on each shot; it hides itself
    Ref<SceneObject> projectileWeapon_template;
    Ref<Transform> fireRaycastOrigin;  // origin and direction of shots and throws
    int ThrowAnim_ID = 0;
    int WeaponShootAnim_ID = 0;
    std::string weaponSprite;  // the icon's content path
    bool isAvailable = false;  // owned
    Ref<GameManager> gm;
    Ref<AudioSource> audiosource;
    RaycastHit hit;  // the last shot's

    void OnFirstFrame() override;
    // One shot: with no rounds left it only pins the count at 0.
    void Fire();
    // Launches one projectile toward a target `distance` away: a blade flies straight at
    // 20 per second, an explosive but a smoke bomb is lobbed at 45 degrees (a target
    // under 1.5 away gets no push), a smoke bomb drops from the hand.
    void ThrowBladeAttack(float distance);
    // The launch speed of an explosive lobbed toward a target `distance` away.
    static float LaunchSpeed(float distance);

    static void Describe(TypeInfo<PlayerWeaponScript>& t);

private:
    void ShowRounds(bool thrown);
};

}  // namespace hg
