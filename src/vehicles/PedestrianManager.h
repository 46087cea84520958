#pragma once
// PedestrianManager: the level's pool of pedestrians, on the object named
// "PedestrianManager". Before its first frame it makes `noOfPeds` inactive copies of
// templates picked at random, as its children; the player's proximity trigger places
// a free one on each waypoint node it reaches. A dead pedestrian is never placed
// again. Without templates it builds nothing.
#include <vector>

#include "platform/core/Core.h"

namespace hg {

class PedestrianManager : public Behaviour {
public:
    std::vector<Ref<SceneObject>> pedsToPool;     // pedestrian templates
    int noOfPeds = 0;                             // pool size
    std::vector<Ref<SceneObject>> pooledObjects;  // the pool

    void OnFirstFrame() override;

    // A pedestrian picked at random among those inactive and not dead; empty when none is.
    Ref<SceneObject> GetPooledObject();
    // Puts a free pedestrian on `node`, heading for one of its neighbours.
    void Shoot(Ref<SceneObject> node);

    static void Describe(TypeInfo<PedestrianManager>& t);
};

}  // namespace hg
