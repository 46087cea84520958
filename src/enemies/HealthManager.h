#pragma once
// HealthManager: an enemy's health, in whole points. It falls only through the
// enemy's blows and never rises; it reads 0, never less, once the enemy is dead.
#include "platform/core/Core.h"

namespace hg {

class HealthManager : public Behaviour {
public:
    int maxHealth = 0;  // `health` as it was before the first frame
    int health = 0;

    void OnFirstFrame() override;

    static void Describe(TypeInfo<HealthManager>& t);
};

}  // namespace hg
