#pragma once
// EnemyHealthBarScript: the floating health bar over an enemy, on an object two levels
// below the enemy's root. Its length is the share of health left; it faces the main
// camera, and removes itself one physics step after the health reaches 0.
#include "platform/core/Core.h"

namespace hg {

class HealthManager;

class EnemyHealthBarScript : public Behaviour {
public:
    Ref<SceneObject> mainCam;  // the object tagged "MainCamera"
    int maxHealth = 0;         // the enemy's health at start
    int health = 0;            // as last read
    Ref<Transform> myTransform;
    Ref<HealthManager> hm;     // on the bar's grandparent

    void OnFirstFrame() override;
    void OnPhysicsStep() override;

    static void Describe(TypeInfo<EnemyHealthBarScript>& t);
};

}  // namespace hg
