/*
 * Sorts what a flying blade touches by tag or layer, deals the damage and removes the blade.
 */
#include "combat/NinjaBlades.h"

#include "enemies/EnemyAI_Alternate.h"
#include "platform/physics/Collider.h"
#include "platform/assets/Layers.h"
#include "player/PlayerController.h"

namespace hg {

namespace {
constexpr int kBladeFromHiding = 200;
constexpr int kBladeOnPlayer = 20;
}  // namespace

void NinjaBlades::OnTriggerEnter(Collider& other) {
    SceneObject& target = other.Owner();
    if (target.CompareTag("Enemy")) {
        if (auto* enemy = target.Get<EnemyAI_Alternate>(); enemy && !enemy->isDead) {
            // playerDetected is read before GetHit runs, which matters because surviving the hit
            // sets it: the first blade costs 200, the next one damageAmnt.
            enemy->GetHit(enemy->playerDetected ? damageAmnt : kBladeFromHiding, true);
        }
        // Outside the check above, so an object tagged Enemy without a living EnemyAI_Alternate
        // uses up the blade too.
        SceneObject::Destroy(Owner());
    } else if (target.CompareTag("Player")) {
        if (auto* controller = target.GetInParent<PlayerController>()) controller->CustomDamage(kBladeOnPlayer);
        SceneObject::Destroy(Owner());
    } else if (target.Layer() == Layers::NameToLayer("IgnoreWallClipping")) {
        SceneObject::Destroy(Owner());
    }
}

void NinjaBlades::Describe(TypeInfo<NinjaBlades>& t) {
    t.base<Behaviour>().field("damageAmnt", &NinjaBlades::damageAmnt);
}
HG_REGISTER_TYPE(NinjaBlades)

}  // namespace hg
