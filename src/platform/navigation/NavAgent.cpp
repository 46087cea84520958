/*
 * Gives a scene object a walker in the navigation crowd. Settings and the wanted destination live
 * here and are passed on through Params and SetDestination, while path, status and velocity are
 * read back from the crowd. Without a crowd slot the queries fall back to answers made from the
 * transform and the stored destination, so callers need not check first.
 */
#include "platform/navigation/NavAgent.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/navigation/CharacterMover.h"
#include "platform/navigation/NavCrowd.h"
#include "platform/navigation/NavigationSystem.h"

namespace hg {

NavAgentParams NavAgent::Params() const {
    NavAgentParams p;
    p.radius = radius;
    p.height = height;
    // A stopped agent reports speed 0, which makes the crowd stand it still while its destination
    // and path remain.
    p.maxSpeed = isStopped ? 0.0f : speed;
    p.maxAcceleration = acceleration;
    p.stoppingDistance = stoppingDistance;
    p.avoidOthers = avoidOthers;
    return p;
}

void NavAgent::OnEnable() {
    // Covers a mover that was enabled before this agent; one enabled later sets `mover` itself.
    if (CharacterMover* m = Get<CharacterMover>()) mover = m;
    hasDestination = false;
    velocity = Vec3(0);
    lastPosition = GetTransform().Position();
    if (NavigationSystem* system = NavigationSystem::Current()) system->Join(*this);
}

void NavAgent::OnDisable() {
    if (nav) nav->Leave(*this);
    hasDestination = false;
    velocity = Vec3(0);
}

void NavAgent::SetDestination(Vec3 point) {
    if (!IsLive()) return;
    // Stored even without a crowd slot, so Destination and RemainingDistance can still answer from
    // it.
    destination = point;
    hasDestination = true;
    if (InCrowd()) nav->Crowd()->SetDestination(crowdAgent, point);
}

void NavAgent::ResetPath() {
    hasDestination = false;
    if (InCrowd()) nav->Crowd()->ClearDestination(crowdAgent);
}

Vec3 NavAgent::Destination() const { return hasDestination ? destination : GetTransform().Position(); }

bool NavAgent::HasPath() const { return hasDestination && InCrowd() && nav->Crowd()->HasPath(crowdAgent); }

NavPathStatus NavAgent::PathStatus() const {
    if (!hasDestination) return NavPathStatus::None;
    // There is a goal but no crowd agent to plan for it, so the path counts as falling short, not
    // as pending.
    if (!InCrowd()) return NavPathStatus::Partial;
    return nav->Crowd()->Status(crowdAgent);
}

float NavAgent::RemainingDistance() const {
    if (!hasDestination) return 0;
    if (!InCrowd()) return Math::Distance(GetTransform().Position(), destination);
    return nav->Crowd()->RemainingDistance(crowdAgent);
}

Vec3 NavAgent::DesiredVelocity() const {
    if (!InCrowd()) return Vec3(0);
    return nav->Crowd()->DesiredVelocity(crowdAgent);
}

bool NavAgent::Warp(Vec3 point) {
    Transform& t = GetTransform();
    if (!InCrowd()) {
        t.SetPosition(point);
        lastPosition = point;
        return nav && nav->Mesh() && nav->Mesh()->NearestPoint(point).has_value();
    }
    const bool placed = nav->Crowd()->Warp(crowdAgent, point);
    // The crowd snaps to the mesh, so the object takes the crowd's position to stay in step with
    // it; when no mesh is near it goes to the raw point.
    const Vec3 at = placed ? nav->Crowd()->Position(crowdAgent) : point;
    t.SetPosition(at);
    lastPosition = at;
    velocity = Vec3(0);
    return placed;
}

std::vector<Vec3> NavAgent::PathCorners() const {
    if (!InCrowd()) return {GetTransform().Position()};
    return nav->Crowd()->PathCorners(crowdAgent);
}

void NavAgent::Describe(TypeInfo<NavAgent>& t) {
    t.base<Behaviour>()
        .field("speed", &NavAgent::speed)
        .field("angularSpeed", &NavAgent::angularSpeed)
        .field("acceleration", &NavAgent::acceleration)
        .field("stoppingDistance", &NavAgent::stoppingDistance)
        .field("radius", &NavAgent::radius)
        .field("height", &NavAgent::height)
        .field("avoidOthers", &NavAgent::avoidOthers)
        .field("isStopped", &NavAgent::isStopped)
        .method("SetDestination", &NavAgent::SetDestination)
        .method("ResetPath", &NavAgent::ResetPath)
        .method("Warp", &NavAgent::Warp)
        .method("HasPath", &NavAgent::HasPath)
        .method("RemainingDistance", &NavAgent::RemainingDistance)
        .method("DesiredVelocity", &NavAgent::DesiredVelocity);
}
HG_REGISTER_TYPE(NavAgent)

}  // namespace hg
