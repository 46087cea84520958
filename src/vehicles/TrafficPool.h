#pragma once
// TrafficPool: a conveyor of moving copies. Before its first frame it copies its
// templates, taken in turn, `amountToPool` times at its own pose, keeps the copies as
// its inactive children and never makes or destroys one again. A copy that runs 100
// units along the pool's local z hands itself back and the first free copy starts
// again at local z 0 in the same lane (local x). Without templates it builds nothing.
#include <vector>

#include "platform/core/Core.h"

namespace hg {

class TrafficPool : public Behaviour {
public:
    static inline Ref<TrafficPool> SharedInstance;  // the scene's pool; set on creation

    std::vector<Ref<SceneObject>> pooledObjects;  // every copy, in creation order
    std::vector<Ref<SceneObject>> objectsToPool;  // templates, copied in turn
    int amountToPool = 0;
    // Its world height is written as the local height of a re-launched copy.
    Ref<SceneObject> poolStartPos;
    int temp = 0;  // index of the next template in `objectsToPool`

    void OnCreate() override;
    void OnFirstFrame() override;

    // The first copy, in creation order, not active in the scene; empty when all run.
    Ref<SceneObject> GetPooledObject();
    // Starts a free copy at local (lanePosition, poolStartPos's world height, moveDelta).
    void Shoot(float moveDelta, float lanePosition);
    // Six free copies moved 50, 100, ... 300 along world x and started.
    void InitialTracks();

    static void Describe(TypeInfo<TrafficPool>& t);
};

}  // namespace hg
