/*
 * Runs an explosive from fuse to removal. Detonate sweeps once for objects already inside the
 * blast, then leaves the sphere on so that OnTriggerEnter reports latecomers. Both routes end in
 * Catch, where the shared `caught` list keeps an enemy from being hit twice.
 */
#include "combat/GenericExplosion.h"

#include <algorithm>

#include "enemies/EnemyAI_Alternate.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"

namespace hg {

namespace {
constexpr float kBlastSeconds = 0.1f;
}  // namespace

void GenericExplosion::OnFirstFrame() {
    StartRoutine("Detonate", detonateDelay);
    _transform = &GetTransform();
}

Routine GenericExplosion::Detonate(float delay) {
    co_await Wait::Seconds(delay);
    if (ExplosionParticle) SceneObject::Copy(*ExplosionParticle, GetTransform().Position(), Quat(1, 0, 0, 0));
    if (SphereCollider* blast = BlastVolume()) {
        blast->SetEnabled(true);
        const ColliderPose pose = blast->WorldPose();
        // The largest axis scale counts, so a radius of 2 under a scale of (1, 3, 1) sweeps 6.
        const float radius = blast->radius * std::max({pose.scale.x, pose.scale.y, pose.scale.z});
        for (Collider* inside : Physics::OverlapSphere(pose.position, radius)) Catch(inside->Owner());
    }
    co_await Wait::Seconds(kBlastSeconds);
    SceneObject::Destroy(Owner());
}

// Solid spheres are passed over and the first trigger wins. With none, the burst still shows but
// nobody is caught.
SphereCollider* GenericExplosion::BlastVolume() const {
    for (SphereCollider* sphere : Owner().GetAll<SphereCollider>()) {
        if (sphere->isTrigger) return sphere;
    }
    return nullptr;
}

void GenericExplosion::OnTriggerEnter(Collider& other) { Catch(other.Owner()); }

void GenericExplosion::Catch(SceneObject& object) {
    // An object with two colliders in the blast turns up twice in the sweep; the second time its
    // id is found here.
    if (std::find(caught.begin(), caught.end(), object.Id()) != caught.end()) return;
    if (std::find(HitObjectTags.begin(), HitObjectTags.end(), object.Tag()) == HitObjectTags.end()) return;
    auto* enemy = object.Get<EnemyAI_Alternate>();
    if (!enemy || enemy->isDead) return;
    // Recorded only after the tag, enemy and alive tests, so the list holds just objects that were
    // affected.
    caught.push_back(object.Id());
    switch (itemType) {
        case ItemType::Grenade:
        case ItemType::C4:
            enemy->GetHit(damage, true);
            break;
        case ItemType::SmokeBomb:
            enemy->StartRoutine("ResetDetection");
            break;
        case ItemType::Moltov:
            break;
    }
}

void GenericExplosion::Describe(TypeInfo<GenericExplosion>& t) {
    t.base<Behaviour>()
        .field("itemType", &GenericExplosion::itemType)
        .field("ExplosionParticle", &GenericExplosion::ExplosionParticle)
        .field("damage", &GenericExplosion::damage)
        .field("detonateDelay", &GenericExplosion::detonateDelay)
        .field("HitObjectTags", &GenericExplosion::HitObjectTags)
        .field("_transform", &GenericExplosion::_transform)
        .routine("Detonate", &GenericExplosion::Detonate);
}
HG_REGISTER_TYPE(GenericExplosion)

}  // namespace hg
