/*
 * Spends rounds on two kinds of attack that start from one transform, fireRaycastOrigin. A shot
 * resolves at once: a ray is cast and an enemy it reports takes the damage. A throw places a copy
 * of the template at the transform and sets it moving according to the component it carries, blade
 * or explosive. Both then lower roundLeft and write it to their own on-screen counter.
 */
#include "player/PlayerWeaponScript.h"

#include <algorithm>
#include <cmath>

#include "combat/GenericExplosion.h"
#include "combat/NinjaBlades.h"
#include "enemies/EnemyAI_Alternate.h"
#include "level/GameManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/UILabel.h"
#include "screens/UIController.h"

namespace hg {

namespace {
constexpr float kBladeSpeed = 20;
constexpr float kLobPitch = -45;        // degrees about the hand's x axis: 45 up
constexpr float kLaunchMinimum = 1.5f;  // a target this close or closer gets no push
constexpr float kGravity = 9.8f;
}  // namespace

float PlayerWeaponScript::LaunchSpeed(float distance) {
    return std::sqrt(std::max(0.0f, (distance - kLaunchMinimum) * kGravity));
}

void PlayerWeaponScript::OnFirstFrame() {
    gm = GameManager::GM;
    audiosource = Get<AudioSource>();
}

// A missing controller or label skips only the display; the callers have already settled
// roundLeft.
void PlayerWeaponScript::ShowRounds(bool thrown) {
    UIController* ui = UIController::UC.Get();
    if (!ui) return;
    UILabel* label = thrown ? ui->throw_Count_UI.Get() : ui->gunAmmo_Count_UI.Get();
    if (label) label->text = std::to_string(roundLeft);
}

void PlayerWeaponScript::Fire() {
    if (roundLeft < 1) {
        roundLeft = 0;
        ShowRounds(false);
        return;
    }
    if (audiosource) audiosource->PlayOneShot(fireSound);
    if (muzzleFlash) muzzleFlash->SetActive(true);
    if (fireRaycastOrigin) {
        // Cleared first so that a miss leaves no collider from the previous shot.
        hit = {};
        const Vec3 origin = fireRaycastOrigin->Position();
        if (Physics::Raycast(origin, fireRaycastOrigin->Forward(), hit) && hit.collider) {
            SceneObject& target = hit.collider->Owner();
            // Damage needs both a listed tag and the tag Enemy, so enemyTags can narrow the choice
            // but not widen it.
            const bool listed = std::find(enemyTags.begin(), enemyTags.end(), target.Tag()) != enemyTags.end();
            if (listed && target.CompareTag("Enemy")) {
                if (auto* enemy = target.Get<EnemyAI_Alternate>()) enemy->GetHit(damage, true);
            }
        }
    }
    roundLeft -= 1;
    ShowRounds(false);
}

void PlayerWeaponScript::ThrowBladeAttack(float distance) {
    if (projectileWeapon_template && fireRaycastOrigin) {
        SceneObject& copy = SceneObject::Copy(*projectileWeapon_template, fireRaycastOrigin->Position(),
                                              fireRaycastOrigin->Rotation());
        auto* body = copy.Get<Rigidbody>();
        if (copy.Get<NinjaBlades>()) {
            if (body) body->SetVelocity(copy.GetTransform().Forward() * kBladeSpeed);
        }
        auto* explosive = copy.Get<GenericExplosion>();
        if (explosive && explosive->itemType != GenericExplosion::ItemType::SmokeBomb) {
            const float v = LaunchSpeed(distance);
            // The origin is tilted just long enough to read an upward Forward. The copy was placed
            // before this, so its own rotation does not take the tilt. Afterwards a fixed local
            // rotation is written, not the earlier one.
            fireRaycastOrigin->SetLocalRotation(Math::FromEuler(Vec3(kLobPitch, 0, 0)));
            if (body) body->AddForce(fireRaycastOrigin->Forward() * v, ForceMode::Impulse);
            fireRaycastOrigin->SetLocalRotation(Quat(1, 0, 0, 0));
        }
    }
    roundLeft -= 1;
    ShowRounds(true);
}

void PlayerWeaponScript::Describe(TypeInfo<PlayerWeaponScript>& t) {
    t.base<Behaviour>()
        .field("enemyTags", &PlayerWeaponScript::enemyTags)
        .field("damage", &PlayerWeaponScript::damage)
        .field("fireSound", &PlayerWeaponScript::fireSound)
        .field("maxRounds", &PlayerWeaponScript::maxRounds)
        .field("roundLeft", &PlayerWeaponScript::roundLeft)
        .field("muzzleFlash", &PlayerWeaponScript::muzzleFlash)
        .field("projectileWeapon_template", &PlayerWeaponScript::projectileWeapon_template)
        .field("fireRaycastOrigin", &PlayerWeaponScript::fireRaycastOrigin)
        .field("ThrowAnim_ID", &PlayerWeaponScript::ThrowAnim_ID)
        .field("WeaponShootAnim_ID", &PlayerWeaponScript::WeaponShootAnim_ID)
        .field("weaponSprite", &PlayerWeaponScript::weaponSprite)
        .field("isAvailable", &PlayerWeaponScript::isAvailable)
        .field("gm", &PlayerWeaponScript::gm)
        .field("audiosource", &PlayerWeaponScript::audiosource)
        .field("hit", &PlayerWeaponScript::hit)
        .method("Fire", &PlayerWeaponScript::Fire)
        .method("ThrowBladeAttack", &PlayerWeaponScript::ThrowBladeAttack);
}
HG_REGISTER_TYPE(PlayerWeaponScript)

}  // namespace hg
