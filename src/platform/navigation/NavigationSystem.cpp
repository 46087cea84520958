/*
 * Bakes the scene's walkable ground into a mesh and walks the agents over it with a crowd. Bake
 * gathers triangles from the enabled surfaces, gets mesh data from the cache or the builder, and
 * makes a mesh and a crowd that exist only together. Agents join and leave a list at any time, but
 * get their place in the crowd during BeforePhysicsStep, which copies transforms in, updates the
 * crowd and copies the results out. A `crowdAgent` of -1 marks an agent with no place yet.
 */
#include "platform/navigation/NavigationSystem.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/core/Engine.h"
#include "platform/core/EngineAccess.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Scenes.h"
#include "platform/core/Transform.h"
#include "platform/navigation/CharacterMover.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavMeshCache.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/physics/Collider.h"

namespace hg {
namespace {

// The level triangles under every enabled surface, each collider once, in scene order.
// Refuses, naming the object, a collider that reaches farther than a level may.
Result<void> CollectGround(const std::vector<NavMeshSurface*>& surfaces, std::vector<Vec3>& vertices,
                           std::vector<int>& indices) {
    // With one surface nested under another, the inner one's colliders turn up under both; this
    // list keeps their triangles from being added twice.
    std::vector<const Collider*> seen;
    for (const NavMeshSurface* surface : surfaces) {
        for (const Collider* c : surface->Owner().GetAllInChildren<Collider>()) {
            if (!c->IsActiveAndEnabled() || c->isTrigger || c->AttachedRigidbody()) continue;
            if (std::find(seen.begin(), seen.end(), c) != seen.end()) continue;
            seen.push_back(c);
            // Only the vertices this collider adds are checked, so the error names the right
            // object. After one box of 8 corners, the next collider's check starts at vertex 8.
            const size_t first = vertices.size();
            c->AppendWorldTriangles(vertices, indices);
            auto inside = NavMeshBuilder::CheckExtent(std::span<const Vec3>(vertices).subspan(first));
            if (!inside) return Error{"object \"" + c->Owner().Name() + "\": " + inside.ErrorMessage()};
        }
    }
    return Success();
}

// Turns `t` about the vertical toward `direction` by at most `maxDegrees`.
void TurnToward(Transform& t, Vec3 direction, float maxDegrees) {
    // The squared length is compared, so a direction shorter than 0.001 across the ground leaves
    // the rotation alone; its angle would be mostly noise.
    if (direction.x * direction.x + direction.z * direction.z < 1e-6f) return;
    const float current = Math::ToEuler(t.Rotation()).y;
    // With x first, yaw 0 looks along +Z and 90 along +X.
    const float wanted = std::atan2(direction.x, direction.z) * Math::kRadToDeg;
    const float turn = Math::Clamp(Math::DeltaAngle(current, wanted), -maxDegrees, maxDegrees);
    // Only the yaw is kept: any pitch or roll the object had is dropped, which leaves it upright.
    t.SetRotation(Math::FromEuler(Vec3(0, current + turn, 0)));
}

}  // namespace

struct NavigationSystem::Impl {
    Engine& engine;
    // Declared ahead of `crowd` because members are destroyed in reverse order, and the crowd must
    // go while its mesh still exists.
    std::unique_ptr<NavMesh> mesh;
    std::unique_ptr<NavCrowd> crowd;  // walks `mesh`; goes before it
    std::vector<Ref<NavAgent>> agents;  // enabled agents, in the order they were enabled
    bool surfacesChanged = false;

    explicit Impl(Engine& e) : engine(e) {}

    // Indices into the old crowd mean nothing in a new one, so every living agent goes back to -1
    // and is added again on a later step. Its destination stays on the agent.
    void Clear() {
        crowd.reset();
        mesh.reset();
        for (const Ref<NavAgent>& a : agents) {
            if (NavAgent* agent = a.Get()) agent->crowdAgent = -1;
        }
    }
};

NavigationSystem::NavigationSystem(Engine& engine) : impl(std::make_unique<Impl>(engine)) {}
NavigationSystem::~NavigationSystem() = default;

NavigationSystem* NavigationSystem::Current() { return Engine::Find<NavigationSystem>(); }

const NavMesh* NavigationSystem::Mesh() const { return impl->mesh.get(); }
NavCrowd* NavigationSystem::Crowd() const { return impl->crowd.get(); }
void NavigationSystem::SurfacesChanged() { impl->surfacesChanged = true; }
void NavigationSystem::SceneLoaded() { Bake(); }

void NavigationSystem::Bake() {
    // Reset before any early return, so a bake that fails is not repeated on every step but waits
    // for the next surface change, scene load or direct call.
    impl->surfacesChanged = false;
    // The old mesh goes first, so a failed bake leaves no mesh rather than one that no longer fits
    // the scene.
    impl->Clear();
    std::vector<NavMeshSurface*> surfaces;
    for (SceneObject* o : EngineAccess::AllObjects()) {
        for (NavMeshSurface* s : o->GetAll<NavMeshSurface>()) {
            if (s->IsActiveAndEnabled()) surfaces.push_back(s);
        }
    }
    if (surfaces.empty()) return;
    const NavMeshBuildSettings settings = surfaces.front()->Settings();
    for (const NavMeshSurface* s : surfaces) {
        if (!(s->Settings() == settings))
            Log::WarningOnce("navmesh-surface-settings",
                             "navigation: surface \"" + s->Owner().Name() +
                                 "\" has other agent settings than \"" + surfaces.front()->Owner().Name() +
                                 "\"; the mesh is baked with the first");
    }
    const std::string scene = Scenes::CurrentLabel();
    const std::string failed = "navigation mesh of surface \"" + surfaces.front()->Owner().Name() + "\"" +
                               (scene.empty() ? "" : " in " + scene) + " not baked: ";
    std::vector<Vec3> vertices;
    std::vector<int> indices;
    if (auto collected = CollectGround(surfaces, vertices, indices); !collected) {
        Log::Error(failed + collected.ErrorMessage());
        return;
    }

    const std::string& dataDir = impl->engine.Options().dataDir;
    Result<NavMeshData> data = Error{};
    // Without a data folder there is nowhere to keep a cache, so each bake runs in full.
    if (dataDir.empty()) {
        data = NavMeshBuilder::Build(vertices, indices, settings);
    } else {
        NavMeshCache cache((std::filesystem::path(dataDir) / "navcache").string());
        auto outcome = cache.LoadOrBuild(vertices, indices, settings);
        if (outcome) {
            data = std::move(outcome.Value().data);
        } else {
            data = outcome.GetError();
        }
    }
    if (!data) {
        Log::Error(failed + data.ErrorMessage());
        return;
    }
    auto mesh = NavMesh::Create(data.Value());
    if (!mesh) {
        Log::Error(failed + mesh.ErrorMessage());
        return;
    }
    impl->mesh = std::move(mesh.Value());
    // Built after the mesh is stored, since it is given a reference to it. The number passed is at
    // least 64 and otherwise the agents joined by now: 10 agents give 64, 200 give 200.
    impl->crowd = std::make_unique<NavCrowd>(*impl->mesh, std::max<int>(64, static_cast<int>(impl->agents.size())));
}

// Only lists the agent, so joining works with no mesh baked. Each call adds an entry, so it should
// be matched by one Leave.
void NavigationSystem::Join(NavAgent& agent) {
    agent.nav = this;
    agent.crowdAgent = -1;
    impl->agents.push_back(Ref<NavAgent>(agent));
}

void NavigationSystem::Leave(NavAgent& agent) {
    // The crowd's place is freed while the index is still known; there may be no crowd, or no
    // place in it yet.
    if (impl->crowd && agent.crowdAgent >= 0) impl->crowd->Remove(agent.crowdAgent);
    agent.crowdAgent = -1;
    agent.nav = nullptr;
    auto& list = impl->agents;
    list.erase(std::remove(list.begin(), list.end(), Ref<NavAgent>(agent)), list.end());
}

void NavigationSystem::BeforePhysicsStep(float seconds) {
    // Must run before the crowd pointer is taken, because Bake destroys the crowd and may make
    // another.
    if (impl->surfacesChanged) Bake();
    NavCrowd* crowd = impl->crowd.get();
    if (!crowd) return;

    for (const Ref<NavAgent>& ref : impl->agents) {
        NavAgent* agent = ref.Get();
        if (!agent) continue;
        const Vec3 position = agent->GetTransform().Position();
        // Measured from where the object really went since the last step, whatever moved it: 0.1
        // units in 0.02 seconds is 5 units per second. `seconds` must not be zero.
        agent->velocity = (position - agent->lastPosition) / seconds;
        agent->lastPosition = position;
        if (agent->crowdAgent < 0) {
            // `lastPosition` may be stale for an agent not yet placed, so the speed just computed
            // is discarded. If Add gives a negative index, the agent is tried again next step.
            agent->velocity = Vec3(0);
            agent->crowdAgent = crowd->Add(position, agent->Params());
            if (agent->crowdAgent >= 0 && agent->hasDestination) crowd->SetDestination(agent->crowdAgent, agent->destination);
            continue;
        }
        // The transform has the last word: an object pushed or teleported since the last step
        // takes its crowd agent along before paths are updated.
        crowd->MoveTo(agent->crowdAgent, position);
        crowd->SetParams(agent->crowdAgent, agent->Params());
    }

    crowd->Update(seconds);

    for (const Ref<NavAgent>& ref : impl->agents) {
        NavAgent* agent = ref.Get();
        if (!agent || agent->crowdAgent < 0 || !crowd->OnMesh(agent->crowdAgent)) continue;
        const CharacterMover* mover = agent->mover.Get();
        // An active mover moves the body itself, so writing the transform here as well would move
        // it twice.
        if (mover && mover->IsActiveAndEnabled()) continue;
        Transform& t = agent->GetTransform();
        const Vec3 moved = crowd->Position(agent->crowdAgent);
        t.SetPosition(moved);
        // The turn is capped per step: 120 degrees per second over 0.02 seconds allows 2.4
        // degrees.
        TurnToward(t, crowd->DesiredVelocity(agent->crowdAgent), agent->angularSpeed * seconds);
    }
}

std::vector<NavDebugTriangle> NavigationSystem::DebugTriangles() const {
    return impl->mesh ? impl->mesh->DebugTriangles() : std::vector<NavDebugTriangle>{};
}

std::vector<NavDebugPath> NavigationSystem::DebugPaths() const {
    std::vector<NavDebugPath> paths;
    if (!impl->crowd) return paths;
    for (const Ref<NavAgent>& ref : impl->agents) {
        const NavAgent* agent = ref.Get();
        if (!agent || agent->crowdAgent < 0 || !agent->hasDestination) continue;
        paths.push_back({agent->Id(), impl->crowd->PathCorners(agent->crowdAgent)});
    }
    return paths;
}

HG_REGISTER_SUBSYSTEM(NavigationSystem)

}  // namespace hg
