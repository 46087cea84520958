#pragma once
// NavigationSystem: the running engine's navigation (a Subsystem). It bakes the
// scene's navigation mesh from its NavMeshSurfaces at scene load (through the cache
// in the data folder's navcache/), and once per physics step, after every
// behaviour's OnPhysicsStep, moves every enabled NavAgent:
//   1. each agent takes its position from its object's transform;
//   2. the crowd steps: paths are planned and stretched, agents steer and avoid;
//   3. agents that move their own object write its position and turn it.
// Bodies moved by a CharacterMover go on in the physics step that follows.
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Subsystem.h"
#include "platform/navigation/NavCrowd.h"
#include "platform/navigation/NavMesh.h"

namespace hg {

class NavAgent;

// One agent's way to its destination, for debug drawing.
struct NavDebugPath {
    ObjectId agent;
    std::vector<Vec3> corners;  // the agent's position, then each turn to the end
};

class NavigationSystem final : public Subsystem {
public:
    explicit NavigationSystem(Engine& engine);
    ~NavigationSystem() override;
    NavigationSystem(const NavigationSystem&) = delete;
    NavigationSystem& operator=(const NavigationSystem&) = delete;

    // The running engine's navigation, or null when none runs.
    static NavigationSystem* Current();

    // The scene's navigation mesh; null before a bake, or when the scene has no surface
    // or its bake failed (logged).
    const NavMesh* Mesh() const;
    // Bakes now from the enabled surfaces; agents are placed anew on the next step.
    void Bake();
    // A surface was enabled or disabled: bake again on the next physics step.
    void SurfacesChanged();

    void SceneLoaded() override;
    void BeforePhysicsStep(float seconds) override;

    // The navigation mesh's triangles and every agent's path, for debug drawing.
    std::vector<NavDebugTriangle> DebugTriangles() const;
    std::vector<NavDebugPath> DebugPaths() const;

private:
    friend class NavAgent;
    void Join(NavAgent& agent);
    void Leave(NavAgent& agent);
    NavCrowd* Crowd() const;

    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace hg
