/*
 * Holds an enemy's health and, on the first frame, records the starting amount as its maximum.
 */
#include "enemies/HealthManager.h"

namespace hg {

void HealthManager::OnFirstFrame() { maxHealth = health; }

void HealthManager::Describe(TypeInfo<HealthManager>& t) {
    t.base<Behaviour>().field("maxHealth", &HealthManager::maxHealth).field("health", &HealthManager::health);
}
HG_REGISTER_TYPE(HealthManager)

}  // namespace hg
