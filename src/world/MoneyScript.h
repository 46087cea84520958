#pragma once
// MoneyScript: a cash pickup (a renderer on its object, a trigger collider on it or a
// parent). The player's touch adds `amount` to the level's cash, which the level
// manager ignores above 999; either way the pickup hides, loses its collider and is
// gone 2 s of game time later.
#include "platform/core/Core.h"

namespace hg {

class GameManager;

class MoneyScript : public Behaviour {
public:
    float amount = 0;
    Ref<GameManager> gm;  // GameManager::GM, before the first frame

    void OnFirstFrame() override;
    void OnTriggerEnter(Collider& other) override;

    static void Describe(TypeInfo<MoneyScript>& t);
};

}  // namespace hg
