#pragma once
// A bare Detour navigation mesh, query and crowd over a square floor centred on the
// origin, the mesh baked by the engine's builder so both sides of a baseline walk the
// same polygons. Baselines that drive a bare crowd beside the engine's agents own one.
#include <DetourAlloc.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <vector>

#include "platform/core/Math.h"
#include "platform/navigation/NavMeshBuilder.h"

namespace hg::bench {

struct BareFloorCrowd {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    bool ok = false;  // false when the mesh did not build

    BareFloorCrowd(float side, int maxAgents) {
        const float half = side / 2;
        const std::vector<Vec3> vertices = {{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}};
        const std::vector<int> indices = {0, 2, 1, 0, 3, 2};
        auto data = NavMeshBuilder::Build(vertices, indices, {});
        if (!data) return;
        const auto& baked = data.Value().bytes;
        auto* bytes = static_cast<unsigned char*>(dtAlloc(static_cast<int>(baked.size()), DT_ALLOC_PERM));
        std::copy(baked.begin(), baked.end(), bytes);
        mesh = dtAllocNavMesh();
        if (dtStatusFailed(mesh->init(bytes, static_cast<int>(baked.size()), DT_TILE_FREE_DATA))) return;
        query = dtAllocNavMeshQuery();
        query->init(mesh, 2048);
        crowd = dtAllocCrowd();
        crowd->init(maxAgents, 0.5f, mesh);
        ok = true;
    }
    ~BareFloorCrowd() {
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }
    BareFloorCrowd(const BareFloorCrowd&) = delete;
    BareFloorCrowd& operator=(const BareFloorCrowd&) = delete;
};

}  // namespace hg::bench
