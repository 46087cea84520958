#pragma once
// enemyInSight: the player's proximity trigger, a large volume that travels with the
// player. An enemy entering it wakes (unless it runs a route: runners are always awake)
// and joins the player's `enemiesInSight`; one leaving it goes back to sleep unless it
// hunts the player, and leaves the list. Pedestrian nodes it reaches get a pedestrian
// from the pool; pedestrians leaving it go back to the pool.
#include "platform/core/Core.h"

namespace hg {

class PlayerScript;

class enemyInSight : public Behaviour {
public:
    Ref<PlayerScript> playerscript;  // owner of `enemiesInSight`
    Ref<Behaviour> pm;               // the pedestrian manager, on the object "PedestrianManager"

    void OnFirstFrame() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    static void Describe(TypeInfo<enemyInSight>& t);
};

}  // namespace hg
