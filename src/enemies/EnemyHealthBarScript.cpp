/*
 * Shrinks a floating bar to the share of health its enemy has left and turns it to the camera.
 * Start-up finds the enemy's health two levels up; each physics step reads it again, so nobody has
 * to notify the bar.
 */
#include "enemies/EnemyHealthBarScript.h"

#include "enemies/HealthManager.h"

namespace hg {

void EnemyHealthBarScript::OnFirstFrame() {
    myTransform = &GetTransform();
    const SceneObject* parent = Owner().Parent();
    const SceneObject* grandparent = parent ? parent->Parent() : nullptr;
    hm = grandparent ? grandparent->Get<HealthManager>() : nullptr;
    if (hm) {
        // Read from `health`, not from that component's `maxHealth`, which is set in its own first
        // frame and might still be unset here.
        maxHealth = hm->health;
        health = hm->health;
    }
    mainCam = SceneObject::FindWithTag("MainCamera");
}

void EnemyHealthBarScript::OnPhysicsStep() {
    // Tests the value read one step earlier, so the empty bar is shown before it goes.
    if (health <= 0) {
        SceneObject::Destroy(Owner());
        return;
    }
    if (hm) health = hm->health;
    // Written only when it changes: a moved transform costs the physics a resync.
    const Vec3 scale(static_cast<float>(health) / static_cast<float>(maxHealth), 1, 1);
    if (myTransform->LocalScale() != scale) myTransform->SetLocalScale(scale);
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
