/*
 * Steers a character from waypoint to waypoint by changing the target its AI follow component
 * walks to. Each physics step asks the agent whether it has arrived; an arrival picks the next
 * target, ends the route or diverts to the stop point. `triggerHit` blocks further arrivals until
 * the ResetTriggerHit routine clears it.
 */
#include "enemies/RunCirclesNavMesh.h"

#include "platform/navigation/AIFollow.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/Rigidbody.h"

namespace hg {

namespace {
constexpr float kArrivalDistance = 1;
constexpr float kArrivalRestSeconds = 2;
}  // namespace

void RunCirclesNavMesh::Follow(int index) {
    if (!aicc) return;
    const Ref<SceneObject>& point = waypoint[index];
    // An empty waypoint entry clears the target.
    aicc->target = point ? &point->GetTransform() : nullptr;
}

void RunCirclesNavMesh::StartRoute() {
    currentWaypoint = 0;
    if (nma) nma->speed = speed;
    Follow(0);
}

void RunCirclesNavMesh::OnEnable() {
    if (waypoint.empty()) return;
    StartRoute();
    if (nma) nma->stoppingDistance = kArrivalDistance;
}

void RunCirclesNavMesh::OnFirstFrame() {
    if (!waypoint.empty()) StartRoute();
}

void RunCirclesNavMesh::OnPhysicsStep() {
    const int count = static_cast<int>(waypoint.size());
    if (!nma || count == 0 || triggerHit || currentWaypoint < 0 || currentWaypoint >= count) return;
    // Without a destination the agent reports no distance: it has not arrived anywhere yet.
    if (!nma->HasPath() || nma->RemainingDistance() > nma->stoppingDistance) return;
    // Raised before the new target is set: the agent may still report the old short distance on
    // the next steps, and each would otherwise count as an arrival and skip a waypoint.
    triggerHit = true;
    const bool last = currentWaypoint == count - 1;
    if (repeatWaypoints) {
        // With three waypoints the index runs 0, 1, 2, 0. A looping route never looks at
        // `allowStop`.
        currentWaypoint = last ? 0 : currentWaypoint + 1;
        Follow(currentWaypoint);
        StartRoutine("ResetTriggerHit");
    } else if (last) {
        // The end of a single run wins over a pending stop, since this case is tested first. With
        // no target and a kinematic body, the character is neither led nor pushed away.
        if (aicc) aicc->target.Reset();
        StartRoutine("ResetTriggerHit");
        SetEnabled(false);
        if (auto* body = Get<Rigidbody>()) body->isKinematic = true;
    } else if (allowStop && stopWaypoint >= 0 && stopWaypoint < count) {
        // With stop point 3, an arrival at 1 leads straight to 3, passing over 2. This component
        // then switches off, while the follow component keeps walking to the target.
        Follow(stopWaypoint);
        StartRoutine("ResetTriggerHit");
        SetEnabled(false);
    } else {
        ++currentWaypoint;
        Follow(currentWaypoint);
        StartRoutine("ResetTriggerHit");
    }
}

void RunCirclesNavMesh::isStop(bool no) { allowStop = no; }

void RunCirclesNavMesh::SetStopPoint(int no) { stopWaypoint = no; }

Routine RunCirclesNavMesh::ResetTriggerHit() {
    co_await Wait::Seconds(kArrivalRestSeconds);
    triggerHit = false;
}

void RunCirclesNavMesh::Describe(TypeInfo<RunCirclesNavMesh>& t) {
    t.base<Behaviour>()
        .field("speed", &RunCirclesNavMesh::speed)
        .field("repeatWaypoints", &RunCirclesNavMesh::repeatWaypoints)
        .field("allowStop", &RunCirclesNavMesh::allowStop)
        .field("waypoint", &RunCirclesNavMesh::waypoint)
        .field("currentWaypoint", &RunCirclesNavMesh::currentWaypoint)
        .field("stopWaypoint", &RunCirclesNavMesh::stopWaypoint)
        .field("triggerHit", &RunCirclesNavMesh::triggerHit)
        .field("nma", &RunCirclesNavMesh::nma)
        .field("aicc", &RunCirclesNavMesh::aicc)
        .method("isStop", &RunCirclesNavMesh::isStop)
        .method("SetStopPoint", &RunCirclesNavMesh::SetStopPoint)
        .routine("ResetTriggerHit", &RunCirclesNavMesh::ResetTriggerHit);
}
HG_REGISTER_TYPE(RunCirclesNavMesh)

}  // namespace hg
