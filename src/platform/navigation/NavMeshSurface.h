#pragma once
// NavMeshSurface: marks its object and everything under it as ground the scene's
// navigation mesh is baked from: every enabled, solid, static collider there
// (triggers and colliders that move with a rigidbody are left out). The mesh is baked
// at scene load, and again on the next physics step after a surface is enabled or
// disabled. The first surface in scene order gives the agent the mesh is baked for.
#include "platform/core/Behaviour.h"
#include "platform/navigation/NavMeshBuilder.h"

namespace hg {

class NavMeshSurface final : public Behaviour {
public:
    float agentRadius = 0.5f;    // scene units; walkable ground keeps this far from walls
    float agentHeight = 2.0f;    // scene units of clearance needed under ceilings
    float agentMaxClimb = 0.4f;  // the highest step walked up, scene units
    float agentMaxSlope = 45.0f; // the steepest walkable ground, degrees in [0, 90)
    float cellSize = 0.25f;      // the bake's grid across the ground; smaller is finer and slower
    float cellHeight = 0.1f;     // the bake's grid upward

    NavMeshBuildSettings Settings() const;

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(TypeInfo<NavMeshSurface>& t);
};

}  // namespace hg
