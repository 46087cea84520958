#pragma once
// The Detour side of NavMesh, shared by this module's .cpp files only; no header
// includes it.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstdint>

#include "platform/navigation/NavMesh.h"

namespace hg {

// Polygon flags the bake sets and queries ask for.
constexpr uint16_t kNavPolyWalkable = 1;

// How far from a point the mesh is looked for (half sizes of a box, scene units).
constexpr float kNavSearchExtents[3] = {4.0f, 4.0f, 4.0f};

struct NavMesh::Impl {
    NavMeshBuildSettings settings;
    int polygonCount = 0;
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;

    ~Impl() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }
};

inline const float* AsFloats(const Vec3& v) { return &v.x; }
inline float* AsFloats(Vec3& v) { return &v.x; }

}  // namespace hg
