#pragma once
// NinjaBlades: a thrown blade in flight. It hurts the first enemy or player it meets
// and goes; a wall on the "IgnoreWallClipping" layer stops it; anything else lets it fly.
// An enemy that is not hunting the player (a blade from hiding) takes 200; the player 20.
#include "platform/core/Core.h"

namespace hg {

class NinjaBlades : public Behaviour {
public:
    int damageAmnt = 0;  // to an enemy already hunting the player

    void OnTriggerEnter(Collider& other) override;

    static void Describe(TypeInfo<NinjaBlades>& t);
};

}  // namespace hg
