/*
 * Walks agents over a navigation mesh by keeping one Detour crowd behind stable agent numbers.
 * SetDestination only notes the goal in the agent's slot; Update turns it into a stretched path or
 * a new plan, halts agents that should stand, steps Detour once and records how each agent moved.
 * DesiredVelocity, Status and RemainingDistance answer from that state between updates, and MoveTo
 * brings back where the body ended up, falling back to Warp when the path cannot follow. Slots
 * hold what must outlast the Detour crowd, which Restart replaces when it is full or an agent is
 * too wide for it.
 */
#include "platform/navigation/NavCrowd.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Assert.h"
#include "platform/navigation/internal/NavMeshImpl.h"

namespace hg {
namespace {

constexpr int kMaxStraightCorners = 256;
// Detour slows agents down toward the end of a path without ever quite stopping; this
// close counts as there, whatever the stopping distance.
constexpr float kArrivalTolerance = 0.05f;

struct CrowdDeleter {
    void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};

float GroundDistance(const float* a, const float* b) { return std::hypot(b[0] - a[0], b[2] - a[2]); }
Vec3 ToVec3(const float* v) { return Vec3(v[0], v[1], v[2]); }

// A radius or height below 0.01 becomes 0.01 and negative limits become 0. The ranges grow with
// the radius: 0.5 gives 6 for neighbours and 15 for path shortcuts. `standing` forces speed 0
// whatever the settings say. The two type indices, both 0, name the avoidance set and the filter
// that StartCrowd fills in.
dtCrowdAgentParams ToDetour(const NavAgentParams& p, bool standing) {
    dtCrowdAgentParams d{};
    d.radius = std::max(p.radius, 0.01f);
    d.height = std::max(p.height, 0.01f);
    d.maxAcceleration = std::max(p.maxAcceleration, 0.0f);
    d.maxSpeed = standing ? 0.0f : std::max(p.maxSpeed, 0.0f);
    d.collisionQueryRange = d.radius * 12.0f;
    d.pathOptimizationRange = d.radius * 30.0f;
    d.separationWeight = 2.0f;
    d.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (p.avoidOthers) d.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    d.obstacleAvoidanceType = 0;
    d.queryFilterType = 0;
    return d;
}

// A steady quality of avoidance, between Detour's quick and thorough samplings.
dtObstacleAvoidanceParams AvoidanceParams() {
    dtObstacleAvoidanceParams a{};
    a.velBias = 0.5f;
    a.weightDesVel = 2.0f;
    a.weightCurVel = 0.75f;
    a.weightSide = 0.75f;
    a.weightToi = 2.5f;
    a.horizTime = 2.5f;
    a.gridSize = 33;
    a.adaptiveDivs = 7;
    a.adaptiveRings = 2;
    a.adaptiveDepth = 3;
    return a;
}

bool IsPlanning(unsigned char targetState) {
    return targetState == DT_CROWDAGENT_TARGET_REQUESTING || targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

}  // namespace

struct NavCrowd::Impl {
    struct Slot {
        bool used = false;
        // Changes when Restart rebuilds the crowd, so callers hold the slot number instead.
        int index = -1;  // in the Detour crowd
        NavAgentParams params;
        bool standing = false;  // Detour was told to stand (speed 0 or arrived)
        bool arrived = false;
        bool offMesh = false;
        bool hasDestination = false;
        bool destinationChanged = false;
        bool noMeshAtDestination = false;
        Vec3 destination{0};  // as asked
        Vec3 planned{0};      // the destination the current plan was made for
        dtPolyRef destinationRef = 0;
        Vec3 before{0};  // where the last Update started
        Vec3 stepVelocity{0};  // how that Update moved the agent, per second
        // Caches Remaining, which may need a search along the whole corridor; Update, Warp and a
        // MoveTo that shifts the agent drop it.
        mutable bool remainingKnown = false;
        mutable float remaining = 0;
    };

    // Only a reference, so the mesh must outlive the crowd.
    const NavMesh::Impl& mesh;
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd;
    int capacity = 0;
    float maxRadius = 0;
    std::vector<Slot> slots;
    std::vector<int> freeSlots;
    // Scratch space shared by PathLeft and PathCorners; its contents last until the next of these
    // calls.
    mutable std::vector<float> straight = std::vector<float>(kMaxStraightCorners * 3);
    bool snapKnown = false;
    Vec3 snapPoint{0}, snapNearest{0};
    dtPolyRef snapRef = 0;

    explicit Impl(const NavMesh& navMesh) : mesh(navMesh.Internals()) {}

    dtNavMeshQuery* Query() const { return mesh.query; }
    const dtQueryFilter* Filter() const { return &mesh.filter; }

    bool StartCrowd(int newCapacity, float radius) {
        std::unique_ptr<dtCrowd, CrowdDeleter> next(dtAllocCrowd());
        // The new crowd replaces the old one only after it has started, so a failure leaves the
        // agents as they were.
        if (!next || !next->init(newCapacity, radius, mesh.mesh)) return false;
        const dtObstacleAvoidanceParams avoidance = AvoidanceParams();
        next->setObstacleAvoidanceParams(0, &avoidance);
        next->getEditableFilter(0)->setIncludeFlags(kNavPolyWalkable);
        next->getEditableFilter(0)->setExcludeFlags(0);
        crowd = std::move(next);
        capacity = newCapacity;
        maxRadius = radius;
        return true;
    }

    const dtCrowdAgent& Agent(const Slot& s) const { return *crowd->getAgent(s.index); }
    dtCrowdAgent& EditAgent(const Slot& s) { return *crowd->getEditableAgent(s.index); }

    Slot& At(int agent) {
        HG_ASSERT(agent >= 0 && agent < static_cast<int>(slots.size()) && slots[agent].used);
        return slots[agent];
    }
    const Slot& At(int agent) const {
        HG_ASSERT(agent >= 0 && agent < static_cast<int>(slots.size()) && slots[agent].used);
        return slots[agent];
    }

    bool Nearest(Vec3 point, dtPolyRef& ref, Vec3& nearest) const {
        ref = 0;
        Query()->findNearestPoly(AsFloats(point), kNavSearchExtents, Filter(), &ref, AsFloats(nearest));
        return ref != 0;
    }

    // Re-creates the crowd with room for `newCapacity` agents as wide as `radius`, with
    // every agent where it was, heading where it was.
    bool Restart(int newCapacity, float radius) {
        // Positions are read first because StartCrowd destroys the old crowd and its agents.
        std::vector<Vec3> positions;
        for (const Slot& s : slots) positions.push_back(s.used ? ToVec3(Agent(s).npos) : Vec3(0));
        if (!StartCrowd(newCapacity, std::max(maxRadius, radius))) return false;
        for (size_t i = 0; i < slots.size(); ++i) {
            Slot& s = slots[i];
            if (!s.used) continue;
            const dtCrowdAgentParams params = ToDetour(s.params, s.standing);
            // The slot keeps its place in `slots` and gets a new Detour index; paths are not
            // carried over, so they are requested again.
            s.index = crowd->addAgent(AsFloats(positions[i]), &params);
            HG_ASSERT(s.index >= 0);
            if (s.hasDestination) Request(s);
        }
        return true;
    }

    // The mesh point nearest `point`. Agents chasing one target ask for the same point
    // many times a step, so the last answer is kept.
    bool Snap(Vec3 point, dtPolyRef& ref, Vec3& nearest) {
        // The comparison is exact, and a miss is remembered too. Nothing clears the answer, so it
        // relies on the mesh staying unchanged while the crowd lives.
        if (!snapKnown || point != snapPoint) {
            snapKnown = true;
            snapPoint = point;
            Nearest(point, snapRef, snapNearest);
        }
        ref = snapRef;
        nearest = snapNearest;
        return ref != 0;
    }

    void Request(Slot& s) {
        s.planned = s.destination;
        s.remainingKnown = false;
        Vec3 nearest{0};
        if (!Snap(s.destination, s.destinationRef, nearest)) {
            // With no mesh near the goal there is nothing to plan, so the old target is dropped;
            // Status then reads Partial and the remaining distance is a straight line.
            crowd->resetMoveTarget(s.index);
            s.noMeshAtDestination = true;
            return;
        }
        s.noMeshAtDestination = false;
        crowd->requestMoveTarget(s.index, s.destinationRef, AsFloats(nearest));
    }

    // Stretches a finished path's end to the mesh point nearest the new destination
    // when it can be walked there directly from the old end; false when a new plan is
    // needed.
    bool Slide(Slot& s) {
        dtCrowdAgent& ag = EditAgent(s);
        if (ag.corridor.getPathCount() == 0) return false;
        // A last polygon other than the goal's means the plan ended short. `planned` is left alone
        // here, so small moves add up: with radius 0.5 a new plan starts once the goal is more
        // than 1 unit from the planned one.
        if (ag.corridor.getLastPoly() != s.destinationRef) {
            // The destination is out of reach: plan again only once it moved somewhere new.
            return Math::Distance(s.destination, s.planned) <= 2 * s.params.radius;
        }
        dtPolyRef ref = 0;
        Vec3 nearest{0};
        if (!Snap(s.destination, ref, nearest)) return false;
        // Walks the corridor's end over the mesh surface toward the new point; it stops at walls,
        // which the distance check below detects. The corridor may already have changed when Slide
        // gives up, and ApplyDestination then requests a new plan.
        if (!ag.corridor.moveTargetPosition(AsFloats(nearest), Query(), Filter())) return false;
        float target[3];
        dtVcopy(target, ag.corridor.getTarget());
        const dtPolyRef last = ag.corridor.getLastPoly();
        float height = target[1];
        if (dtStatusSucceed(Query()->getPolyHeight(last, target, &height))) target[1] = height;
        // Blocked on the way, or come out on another floor.
        if (GroundDistance(target, AsFloats(nearest)) > 1e-3f ||
            std::fabs(target[1] - nearest.y) > 0.5f * mesh.settings.agentHeight)
            return false;
        // Detour's own target must follow the corridor's end, or a later replan would head for the
        // old point.
        ag.targetRef = last;
        dtVcopy(ag.targetPos, target);
        s.destinationRef = last;
        s.planned = s.destination;
        return true;
    }

    void ApplyDestination(Slot& s) {
        if (!s.destinationChanged) return;
        const dtCrowdAgent& ag = Agent(s);
        if (IsPlanning(ag.targetState)) {
            // Let the plan under way land, unless the destination moved far from it.
            const float moved = Math::Distance(s.destination, s.planned);
            const float away = Math::Distance(s.planned, ToVec3(ag.npos));
            // The flag stays set, so this is tried again in the next Update. With the planned goal
            // 10 units away the limit is 5: a goal that moved 3 waits, one that moved 6 is planned
            // anew. Without the wait, a goal that keeps moving would restart its plan each step
            // and might not get one.
            if (moved <= std::max(1.0f, 0.5f * away)) return;
        } else if (ag.targetState == DT_CROWDAGENT_TARGET_VALID && Slide(s)) {
            s.destinationChanged = false;
            return;
        }
        Request(s);
        s.destinationChanged = false;
    }

    // Along the corridor, from the agent to the end of its current path.
    float PathLeft(const Slot& s) const {
        const dtCrowdAgent& ag = Agent(s);
        if (ag.ncorners == 0) return GroundDistance(ag.npos, ag.corridor.getTarget());
        // When the last corner in view is the path's end, the corners Detour already has are
        // enough and the search below is skipped.
        if (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END) return CornerSum(ag);
        int count = 0;
        Query()->findStraightPath(ag.npos, ag.corridor.getTarget(), ag.corridor.getPath(), ag.corridor.getPathCount(),
                                  straight.data(), nullptr, nullptr, &count, kMaxStraightCorners);
        float length = 0;
        const float* from = ag.npos;
        for (int i = 0; i < count; ++i) {
            length += dtVdist(from, &straight[i * 3]);
            from = &straight[i * 3];
        }
        return length;
    }

    static float CornerSum(const dtCrowdAgent& ag) {
        float length = 0;
        const float* from = ag.npos;
        for (int i = 0; i < ag.ncorners; ++i) {
            length += dtVdist(from, &ag.cornerVerts[i * 3]);
            from = &ag.cornerVerts[i * 3];
        }
        return length;
    }

    float Remaining(const Slot& s) const {
        if (!s.hasDestination) return 0;
        if (s.remainingKnown) return s.remaining;
        const dtCrowdAgent& ag = Agent(s);
        float left = 0;
        if (s.offMesh || s.noMeshAtDestination || ag.state != DT_CROWDAGENT_STATE_WALKING ||
            ag.targetState == DT_CROWDAGENT_TARGET_NONE || ag.targetState == DT_CROWDAGENT_TARGET_FAILED) {
            left = Math::Distance(ToVec3(ag.npos), s.destination);
        } else {
            left = PathLeft(s);
            // The corridor may still lead to an earlier goal or end short of the new one, so the
            // straight gap from its end is added: 6 units of path and a gap of 2 read as 8.
            if (IsPlanning(ag.targetState)) left += Math::Distance(ToVec3(ag.corridor.getTarget()), s.destination);
        }
        s.remaining = left;
        s.remainingKnown = true;
        return left;
    }

    // At the end of a planned path, within the stopping distance.
    bool Arrived(const Slot& s) const {
        if (!s.hasDestination || s.offMesh || s.noMeshAtDestination) return false;
        const dtCrowdAgent& ag = Agent(s);
        if (ag.state != DT_CROWDAGENT_STATE_WALKING || ag.targetState != DT_CROWDAGENT_TARGET_VALID) return false;
        // Distance is measured to the corridor's end, so an agent whose path falls short arrives
        // where that path ends.
        const float stop = std::max(s.params.stoppingDistance, kArrivalTolerance);
        // A cheap way out before the full corridor search: with a stop of 1 and 3 units of visible
        // corners the answer is already no.
        if (ag.ncorners > 0 && !(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END) && CornerSum(ag) > stop)
            return false;  // the end is further than the corners in view
        return Remaining(s) <= stop;
    }

    void Stand(Slot& s, bool standing) {
        if (standing != s.standing) {
            s.standing = standing;
            const dtCrowdAgentParams params = ToDetour(s.params, standing);
            crowd->updateAgentParameters(s.index, &params);
        }
        if (standing) {
            dtCrowdAgent& ag = EditAgent(s);
            // Speed 0 alone would brake at the limited acceleration, so the velocities are cleared
            // to halt the agent at once.
            dtVset(ag.vel, 0, 0, 0);
            dtVset(ag.dvel, 0, 0, 0);
            dtVset(ag.nvel, 0, 0, 0);
        }
    }
};

// Room for at least one agent matters because Add grows the crowd by doubling.
NavCrowd::NavCrowd(const NavMesh& mesh, int capacity) : impl(std::make_unique<Impl>(mesh)) {
    const bool started = impl->StartCrowd(std::max(capacity, 1), std::max(mesh.Settings().agentRadius, 0.1f));
    HG_ASSERT(started);
}

NavCrowd::~NavCrowd() = default;

int NavCrowd::Add(Vec3 position, const NavAgentParams& params) {
    dtPolyRef ref = 0;
    Vec3 nearest{0};
    if (!impl->Nearest(position, ref, nearest)) return -1;
    const dtCrowdAgentParams detour = ToDetour(params, false);
    // Detour fixes its largest radius when the crowd starts, so a wider agent needs a restart.
    if (params.radius > impl->maxRadius && !impl->Restart(impl->capacity, params.radius)) return -1;
    int index = impl->crowd->addAgent(AsFloats(nearest), &detour);
    if (index < 0) {
        // A negative index means the crowd is full; a capacity of 16 restarts as 32.
        if (!impl->Restart(impl->capacity * 2, params.radius)) return -1;
        index = impl->crowd->addAgent(AsFloats(nearest), &detour);
        if (index < 0) return -1;
    }
    int agent = 0;
    if (!impl->freeSlots.empty()) {
        agent = impl->freeSlots.back();
        impl->freeSlots.pop_back();
    } else {
        agent = static_cast<int>(impl->slots.size());
        impl->slots.emplace_back();
    }
    Impl::Slot& s = impl->slots[agent];
    s = Impl::Slot{};
    s.used = true;
    s.index = index;
    s.params = params;
    return agent;
}

void NavCrowd::Remove(int agent) {
    Impl::Slot& s = impl->At(agent);
    impl->crowd->removeAgent(s.index);
    s = Impl::Slot{};
    // The number goes back for reuse by a later Add, so a caller must drop it after this.
    impl->freeSlots.push_back(agent);
}

void NavCrowd::SetParams(int agent, const NavAgentParams& params) {
    Impl::Slot& s = impl->At(agent);
    if (s.params == params) return;
    if (params.radius > impl->maxRadius) impl->Restart(impl->capacity, params.radius);
    s.params = params;
    // Passing the current `standing` keeps an arrived agent still until the next Update decides
    // again.
    const dtCrowdAgentParams detour = ToDetour(params, s.standing);
    impl->crowd->updateAgentParameters(s.index, &detour);
}

const NavAgentParams& NavCrowd::Params(int agent) const { return impl->At(agent).params; }

void NavCrowd::SetDestination(int agent, Vec3 point) {
    Impl::Slot& s = impl->At(agent);
    // Repeating the same point keeps the current plan, so a follower may call this each step.
    if (s.hasDestination && point == s.destination) return;
    s.destination = point;
    s.hasDestination = true;
    s.destinationChanged = true;
    s.remainingKnown = false;
}

void NavCrowd::ClearDestination(int agent) {
    Impl::Slot& s = impl->At(agent);
    s.hasDestination = false;
    s.destinationChanged = false;
    s.noMeshAtDestination = false;
    s.destinationRef = 0;
    s.arrived = false;
    s.remainingKnown = false;
    impl->crowd->resetMoveTarget(s.index);
}

bool NavCrowd::HasDestination(int agent) const { return impl->At(agent).hasDestination; }

bool NavCrowd::HasPath(int agent) const {
    const Impl::Slot& s = impl->At(agent);
    if (!s.hasDestination || s.offMesh || s.noMeshAtDestination) return false;
    const unsigned char state = impl->Agent(s).targetState;
    return state != DT_CROWDAGENT_TARGET_NONE && state != DT_CROWDAGENT_TARGET_FAILED;
}
Vec3 NavCrowd::Destination(int agent) const { return impl->At(agent).destination; }

bool NavCrowd::MoveTo(int agent, Vec3 position) {
    Impl::Slot& s = impl->At(agent);
    dtCrowdAgent& ag = impl->EditAgent(s);
    // An agent off the mesh has no corridor to walk along; Warp tries to put it back.
    if (s.offMesh || ag.state != DT_CROWDAGENT_STATE_WALKING) return Warp(agent, position);
    // A body that took the step the crowd planned is where the agent already is.
    if (GroundDistance(AsFloats(position), ag.npos) < 1e-4f && std::fabs(position.y - ag.npos[1]) <= s.params.height)
        return true;
    s.remainingKnown = false;
    ag.corridor.movePosition(AsFloats(position), impl->Query(), impl->Filter());
    // The walk could not follow the body: it jumped, or was carried off the mesh.
    if (GroundDistance(ag.corridor.getPos(), AsFloats(position)) > s.params.radius ||
        std::fabs(ag.corridor.getPos()[1] - position.y) > s.params.height)
        return Warp(agent, position);
    // Takes the corridor's point rather than the body's, which keeps the agent on the mesh.
    dtVcopy(ag.npos, ag.corridor.getPos());
    return true;
}

bool NavCrowd::Warp(int agent, Vec3 position) {
    Impl::Slot& s = impl->At(agent);
    dtCrowdAgent& ag = impl->EditAgent(s);
    s.remainingKnown = false;
    dtPolyRef ref = 0;
    Vec3 nearest{0};
    if (!impl->Nearest(position, ref, nearest)) {
        // The Detour agent is left where it was, so Position still gives the old place; the
        // destination is kept for a later Warp or MoveTo that finds mesh.
        s.offMesh = true;
        return false;
    }
    s.offMesh = false;
    ag.corridor.reset(ref, AsFloats(nearest));
    ag.boundary.reset();
    ag.partial = false;
    ag.topologyOptTime = 0;
    ag.targetReplanTime = 0;
    ag.nneis = 0;
    ag.ncorners = 0;
    ag.desiredSpeed = 0;
    dtVset(ag.dvel, 0, 0, 0);
    dtVset(ag.nvel, 0, 0, 0);
    dtVset(ag.vel, 0, 0, 0);
    dtVcopy(ag.npos, AsFloats(nearest));
    ag.state = DT_CROWDAGENT_STATE_WALKING;
    // The reset dropped the path, so the kept destination has to be requested from the new place.
    if (s.hasDestination) impl->Request(s);
    return true;
}

void NavCrowd::Update(float dt) {
    for (Impl::Slot& s : impl->slots) {
        if (!s.used) continue;
        if (s.hasDestination && !s.offMesh) impl->ApplyDestination(s);
        // Comes after ApplyDestination, so an agent that stood at its old goal is released as soon
        // as a new plan is requested.
        impl->Stand(s, s.offMesh || s.params.maxSpeed <= 0 || !s.hasDestination || impl->Arrived(s));
        s.before = ToVec3(impl->Agent(s).npos);
    }
    impl->crowd->update(dt, nullptr);
    for (Impl::Slot& s : impl->slots) {
        if (!s.used) continue;
        s.remainingKnown = false;
        s.arrived = impl->Arrived(s);
        // The step as the crowd took it: steering, keeping apart and staying on the mesh.
        const dtCrowdAgent& ag = impl->Agent(s);
        // A move of 0.07 units in 0.02 s reads as 3.5 per second; a zero step gives zero instead
        // of a division by it. The height part is then replaced by Detour's own vertical velocity.
        s.stepVelocity = dt > 0 ? (ToVec3(ag.npos) - s.before) / dt : Vec3(0);
        s.stepVelocity.y = ag.vel[1];
    }
}

bool NavCrowd::OnMesh(int agent) const { return !impl->At(agent).offMesh; }

Vec3 NavCrowd::Position(int agent) const { return ToVec3(impl->Agent(impl->At(agent)).npos); }

Vec3 NavCrowd::DesiredVelocity(int agent) const {
    const Impl::Slot& s = impl->At(agent);
    // A mover that applies this velocity unchanged for the same step lands where the crowd put the
    // agent, which MoveTo then accepts without work.
    if (s.offMesh || s.standing || s.arrived || !s.hasDestination) return Vec3(0);
    return s.stepVelocity;
}

NavPathStatus NavCrowd::Status(int agent) const {
    const Impl::Slot& s = impl->At(agent);
    if (!s.hasDestination) return NavPathStatus::None;
    if (s.offMesh || s.noMeshAtDestination) return NavPathStatus::Partial;
    const dtCrowdAgent& ag = impl->Agent(s);
    switch (ag.targetState) {
        case DT_CROWDAGENT_TARGET_VALID:
            // Detour also calls a plan valid when it ends short, so the last polygon decides.
            return ag.corridor.getLastPoly() == s.destinationRef ? NavPathStatus::Complete : NavPathStatus::Partial;
        case DT_CROWDAGENT_TARGET_FAILED:
            return NavPathStatus::Partial;
        default:
            // Also reached when a first destination has not been requested yet, since requests
            // wait for Update.
            return NavPathStatus::Pending;
    }
}

float NavCrowd::RemainingDistance(int agent) const { return impl->Remaining(impl->At(agent)); }

std::vector<Vec3> NavCrowd::PathCorners(int agent) const {
    const Impl::Slot& s = impl->At(agent);
    const dtCrowdAgent& ag = impl->Agent(s);
    std::vector<Vec3> corners{ToVec3(ag.npos)};
    if (!s.hasDestination || s.offMesh || ag.corridor.getPathCount() == 0) return corners;
    int count = 0;
    impl->Query()->findStraightPath(ag.npos, ag.corridor.getTarget(), ag.corridor.getPath(),
                                    ag.corridor.getPathCount(), impl->straight.data(), nullptr, nullptr, &count,
                                    kMaxStraightCorners);
    for (int i = 0; i < count; ++i) corners.push_back(ToVec3(&impl->straight[i * 3]));
    return corners;
}

// Slots are never erased, only freed for reuse, so the used ones are the difference.
int NavCrowd::AgentCount() const { return static_cast<int>(impl->slots.size() - impl->freeSlots.size()); }

}  // namespace hg
