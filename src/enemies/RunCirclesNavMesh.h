#pragma once
// RunCirclesNavMesh: walks its character along a route of waypoints through its AI
// follow component: in a loop, once to the end (then it stands, kinematic), or, on a
// single run told to stop, from the next waypoint reached to the stop point. For 2 s
// of game time after each arrival further arrivals are ignored. Enabling it starts the
// route over at its first waypoint. An empty route does nothing; a stop point outside
// the route is ignored.
#include <vector>

#include "platform/core/Core.h"

namespace hg {

class AIFollow;
class NavAgent;

class RunCirclesNavMesh : public Behaviour {
public:
    float speed = 0;              // the agent's speed on the route
    bool repeatWaypoints = true;  // loop; false: run once
    bool allowStop = false;       // single run: divert to the stop point at the next arrival
    std::vector<Ref<SceneObject>> waypoint;
    int currentWaypoint = 0;      // the waypoint being approached
    int stopWaypoint = 0;         // index of the stop point in `waypoint`
    bool triggerHit = false;      // an arrival was handled less than 2 s ago
    Ref<NavAgent> nma;
    Ref<AIFollow> aicc;

    void OnEnable() override;
    void OnFirstFrame() override;
    void OnPhysicsStep() override;

    void isStop(bool no);
    void SetStopPoint(int no);
    Routine ResetTriggerHit();

    static void Describe(TypeInfo<RunCirclesNavMesh>& t);

private:
    void StartRoute();
    void Follow(int index);
};

}  // namespace hg
