#pragma once
// PedestrianBehaviour: walks a pooled pedestrian (tagged "Pedestrian") from waypoint
// to waypoint. Each node trigger it enters while enabled sends it to one of that
// node's neighbours, picked at random; a node without neighbours leaves its target.
// The enemy behaviour disables it once the pedestrian notices the player.
#include "platform/core/Core.h"

namespace hg {

class AIFollow;
class NavAgent;

class PedestrianBehaviour : public Behaviour {
public:
    Ref<SceneObject> ParentNode;         // the node it was placed on
    Ref<SceneObject> currentTargetNode;  // the node it walks to
    float speed = 0;                     // the agent's speed, set before the first frame
    Ref<NavAgent> nma;
    Ref<AIFollow> aicc;                  // steers `nma` toward its target
    float nmaStoppingDistance = 0;       // the agent's stopping distance before this changed it
    bool allowMovement = false;          // true while enabled

    void OnFirstFrame() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(Collider& other) override;

    // Picks a neighbour of `ParentNode` as `currentTargetNode`; unchanged without one.
    void Select_Target_Node();

    static void Describe(TypeInfo<PedestrianBehaviour>& t);
};

}  // namespace hg
