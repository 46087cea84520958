#pragma once
// Bakes a navigation mesh from level triangles.
//
// Triangles face where cross(b - a, c - a) points; only those facing up within
// `agentMaxSlope` are walkable. Distances are in scene units, angles in degrees.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Result.h"

namespace hg {

struct NavMeshBuildSettings {
    // The agent the mesh is baked for: a human-sized character.
    float agentRadius = 0.5f;    // walkable space keeps this far from walls
    float agentHeight = 2.0f;    // the clearance it needs under ceilings
    float agentMaxClimb = 0.4f;  // the highest step it walks up
    float agentMaxSlope = 45.0f; // the steepest ground it walks on, in [0, 90)

    // Voxel grid: smaller cells follow the level more closely and bake slower. Cells
    // half the default radius across keep walls exactly that radius away.
    float cellSize = 0.25f;   // across the ground, > 0
    float cellHeight = 0.1f;  // upward, > 0

    float minRegionArea = 2.0f;     // walkable islands smaller than this, in square units, are dropped
    float mergeRegionArea = 20.0f;  // regions smaller than this, in square units, join a neighbour
    float maxEdgeLength = 12.0f;    // longest polygon border edge; 0 for no limit
    float maxEdgeError = 0.3f;      // how far a border may stray from the walkable edge
    int maxVertsPerPoly = 6;        // in [3, 6]
    float detailSampleDistance = 1.5f;  // how often the ground height is sampled, >= 0.9
    float detailMaxError = 0.1f;        // how far the mesh may float above or sink into the ground

    friend bool operator==(const NavMeshBuildSettings&, const NavMeshBuildSettings&) = default;
};

// A baked navigation mesh, ready for NavMesh::Create, and what it was baked for.
struct NavMeshData {
    std::vector<uint8_t> bytes;  // opaque; empty when no walkable area was found
    NavMeshBuildSettings settings;
    int polygonCount = 0;
};

// Level geometry is baked only this far from the origin on each axis, in scene units: far
// beyond it a float no longer tells cells apart, and no level comes near it.
inline constexpr float kLargestWorldCoordinate = 100000.0f;

namespace NavMeshBuilder {
// Whether every point is finite and within kLargestWorldCoordinate on each axis; the error
// says where the first point outside lies.
Result<void> CheckExtent(std::span<const Vec3> vertices);

// Bakes the triangles `indices` (three per triangle) over `vertices`. A level with no
// walkable ground gives an empty mesh, not an error; bad indices or settings, a point
// outside CheckExtent, or a level too large for one mesh, give an error saying which.
Result<NavMeshData> Build(std::span<const Vec3> vertices, std::span<const int> indices,
                          const NavMeshBuildSettings& settings);
}  // namespace NavMeshBuilder

}  // namespace hg
