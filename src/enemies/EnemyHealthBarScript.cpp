#include "enemies/EnemyHealthBarScript.h"

#include "enemies/HealthManager.h"

namespace hg {

void EnemyHealthBarScript::OnFirstFrame() {
    myTransform = &GetTransform();
    const SceneObject* parent = Owner().Parent();
    const SceneObject* grandparent = parent ? parent->Parent() : nullptr;
    hm = grandparent ? grandparent->Get<HealthManager>() : nullptr;
    if (hm) {
        maxHealth = hm->health;
        health = hm->health;
    }
    mainCam = SceneObject::FindWithTag("MainCamera");
}

void EnemyHealthBarScript::OnPhysicsStep() {
    if (health <= 0) {
        SceneObject::Destroy(Owner());
        return;
    }
    if (hm) health = hm->health;
    myTransform->SetLocalScale(Vec3(static_cast<float>(health) / static_cast<float>(maxHealth), 1, 1));
    if (mainCam) myTransform->LookAt(mainCam->GetTransform());
}

void EnemyHealthBarScript::Describe(TypeInfo<EnemyHealthBarScript>& t) {
    t.base<Behaviour>()
        .field("mainCam", &EnemyHealthBarScript::mainCam)
        .field("maxHealth", &EnemyHealthBarScript::maxHealth)
        .field("health", &EnemyHealthBarScript::health)
        .field("myTransform", &EnemyHealthBarScript::myTransform)
        .field("hm", &EnemyHealthBarScript::hm);
}
HG_REGISTER_TYPE(EnemyHealthBarScript)

}  // namespace hg
