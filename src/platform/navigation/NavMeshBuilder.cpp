/*
 * Bakes a triangle list into the bytes of a single Detour tile. Build checks settings, indices and
 * coordinates before Recast sees them, then runs a chain in which each stage consumes the one
 * before: solid height field, compact height field, regions, contours, polygons, detail mesh,
 * Detour data. One BuildContext goes through the Recast stages, so a failure can carry Recast's
 * own message. Input without triangles or without walkable ground is not an error: it yields the
 * settings with empty bytes, which NavMesh::Create turns into an empty mesh.
 */
#include "platform/navigation/NavMeshBuilder.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "platform/navigation/internal/NavMeshImpl.h"

namespace hg {
namespace {

// Keeps the first error Recast reports, so a failed stage can say why.
class BuildContext final : public rcContext {
public:
    // Logging must stay on, because Recast calls doLog only then; the timers have no reader.
    BuildContext() : rcContext(true) { enableTimer(false); }
    std::string firstError;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR && firstError.empty()) firstError.assign(msg, static_cast<size_t>(len));
    }
};

// Recast objects must go back through their matching rcFree function. Holding them with these
// deleters releases them on every early return of Build.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContoursDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Gives for example "navigation bake failed at contours: " and Recast's reason, or just the part
// before the colon when Recast logged no error.
Error StageFailed(const char* stage, const BuildContext& ctx) {
    std::string message = std::string("navigation bake failed at ") + stage;
    if (!ctx.firstError.empty()) message += ": " + ctx.firstError;
    return Error{message};
}

// Most tests are written as a negated condition so that NaN, for which every comparison is false,
// is rejected too.
Result<void> CheckSettings(const NavMeshBuildSettings& s) {
    auto bad = [](const char* what) { return Error{std::string("navigation bake settings: ") + what}; };
    if (!(s.cellSize > 0) || !(s.cellHeight > 0)) return bad("cellSize and cellHeight must be above 0");
    if (!(s.agentRadius >= 0) || !(s.agentMaxClimb >= 0)) return bad("agentRadius and agentMaxClimb must be 0 or more");
    // Recast needs at least three cells of headroom: with a cellHeight of 0.2 the agent must be
    // 0.6 or taller.
    if (!(s.agentHeight >= 3 * s.cellHeight)) return bad("agentHeight must be at least three cell heights");
    if (!(s.agentMaxSlope >= 0 && s.agentMaxSlope < 90)) return bad("agentMaxSlope must be in [0, 90)");
    if (s.maxVertsPerPoly < 3 || s.maxVertsPerPoly > DT_VERTS_PER_POLYGON) return bad("maxVertsPerPoly must be in [3, 6]");
    if (!(s.minRegionArea >= 0) || !(s.mergeRegionArea >= 0) || !(s.maxEdgeLength >= 0) ||
        !(s.maxEdgeError >= 0) || !(s.detailMaxError >= 0))
        return bad("region, edge and detail sizes must be 0 or more");
    // Recast's detail pass hangs or crashes when it does not sample the ground.
    if (!(s.detailSampleDistance >= 0.9f)) return bad("detailSampleDistance must be at least 0.9");
    return Success();
}

// The grid of cells over the bounds, counted in 64 bits so that no extent can wrap it.
struct GridSize {
    int64_t width = 0, height = 0;
};
GridSize GridOver(const float* bmin, const float* bmax, float cellSize) {
    const auto cells = [cellSize](float from, float to) {
        return static_cast<int64_t>((static_cast<double>(to) - from) / cellSize + 0.5);
    };
    // The grid lies on the ground, so its height runs along z; y plays no part.
    return {cells(bmin[0], bmax[0]), cells(bmin[2], bmax[2])};
}

// The grid is indexed with ints and its cells must fit in memory on a phone.
constexpr int64_t kMostCells = int64_t{64} * 1024 * 1024;

}  // namespace

// Stops at the first point out of range and names it. The message carries no prefix, so a caller
// such as Build can put its own in front.
Result<void> NavMeshBuilder::CheckExtent(std::span<const Vec3> vertices) {
    for (const Vec3& v : vertices) {
        const bool inside = std::abs(v.x) <= kLargestWorldCoordinate && std::abs(v.y) <= kLargestWorldCoordinate &&
                            std::abs(v.z) <= kLargestWorldCoordinate;  // false for NaN too
        if (inside) continue;
        std::ostringstream message;
        message << "a point at (" << v.x << ", " << v.y << ", " << v.z << ") lies beyond " << kLargestWorldCoordinate
                << " units of the origin, farther than a level may reach";
        return Error{message.str()};
    }
    return Success();
}

Result<NavMeshData> NavMeshBuilder::Build(std::span<const Vec3> vertices, std::span<const int> indices,
                                          const NavMeshBuildSettings& s) {
    if (auto ok = CheckSettings(s); !ok) return ok.GetError();
    if (indices.size() % 3 != 0) return Error{"navigation bake: the index count is not a multiple of three"};
    // Recast indexes the vertices without checking, so a bad index has to stop here. Index 9 at
    // position 4 of a list over 6 vertices reads "triangle 1 names vertex 9 of 6".
    for (size_t i = 0; i < indices.size(); ++i) {
        if (indices[i] < 0 || static_cast<size_t>(indices[i]) >= vertices.size())
            return Error{"navigation bake: triangle " + std::to_string(i / 3) + " names vertex " +
                         std::to_string(indices[i]) + " of " + std::to_string(vertices.size())};
    }
    if (auto inside = CheckExtent(vertices); !inside) return Error{"navigation bake: " + inside.ErrorMessage()};
    NavMeshData out;
    out.settings = s;
    // Past this return there is at least one vertex, since a valid index needs one to name; that
    // makes `vertices[0]` below valid.
    if (indices.empty()) return out;

    // Recast reads the vertices as one run of floats, which padding inside Vec3 would shift.
    static_assert(sizeof(Vec3) == 3 * sizeof(float));
    const float* verts = &vertices[0].x;
    const int vertexCount = static_cast<int>(vertices.size());
    const int triangleCount = static_cast<int>(indices.size() / 3);

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Height and radius round up and climb rounds down, so whole cells never grant more than was
    // asked. With cells of 0.3, a height of 2.0 becomes 7 cells, a climb of 0.5 becomes 1 and a
    // radius of 0.5 becomes 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    // Zero here means that long edges are not split.
    cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / cfg.cs);
    cfg.maxSimplificationError = s.maxEdgeError / cfg.cs;
    // Areas arrive in square units and Recast counts cells: 2 square units in cells of 0.3 are 22.
    cfg.minRegionArea = static_cast<int>(s.minRegionArea / (cfg.cs * cfg.cs));
    cfg.mergeRegionArea = static_cast<int>(s.mergeRegionArea / (cfg.cs * cfg.cs));
    cfg.maxVertsPerPoly = s.maxVertsPerPoly;
    cfg.detailSampleDist = s.detailSampleDistance;
    cfg.detailSampleMaxError = s.detailMaxError;
    rcCalcBounds(verts, vertexCount, cfg.bmin, cfg.bmax);
    const GridSize grid = GridOver(cfg.bmin, cfg.bmax, cfg.cs);
    // Testing each side first keeps the product from overflowing: two sides of at most 2^26
    // multiply to at most 2^52. A grid of 8192 by 8192 is exactly at the limit and passes. Only
    // then may rcCalcGridSize narrow the counts to int.
    if (grid.width > kMostCells || grid.height > kMostCells || grid.width * grid.height > kMostCells)
        return Error{"navigation bake: the level is too large for cells of " + std::to_string(s.cellSize)};
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    BuildContext ctx;
    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return StageFailed("the height field", ctx);
    // Triangles start as not walkable and only those under the slope limit get marked. The steep
    // ones are still rasterized, so they stand as obstacles.
    std::vector<unsigned char> areas(static_cast<size_t>(triangleCount), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, vertexCount, indices.data(), triangleCount,
                            areas.data());
    if (!rcRasterizeTriangles(&ctx, verts, vertexCount, indices.data(), areas.data(), triangleCount, *solid,
                              cfg.walkableClimb))
        return StageFailed("rasterizing", ctx);
    // This filter goes first because it makes low obstacles walkable again; run later, it could
    // undo what the ledge filter took away.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return StageFailed("the compact height field", ctx);
    // The compact field holds all that later stages read, so the solid one is dropped early to
    // keep peak memory down.
    solid.reset();
    // Pulls the walkable area back from walls and edges by the agent's radius, so a path can treat
    // the agent as a point. It has to precede the regions, which are cut from what is left.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return StageFailed("eroding", ctx);

    // Watershed regions give the best-shaped polygons, so paths and crowds steer
    // cleanly; they bake a quarter slower than monotone ones, and bakes are cached.
    if (!rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return StageFailed("regions", ctx);

    std::unique_ptr<rcContourSet, ContoursDeleter> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return StageFailed("contours", ctx);
    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> poly(rcAllocPolyMesh());
    if (!poly || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly))
        return StageFailed("polygons", ctx);
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> detail(rcAllocPolyMeshDetail());
    // The compact field is read once more here, for the ground heights inside each polygon, so it
    // must live this long.
    if (!detail || !rcBuildPolyMeshDetail(&ctx, *poly, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail))
        return StageFailed("the detail mesh", ctx);
    // Detour refuses to build a tile without polygons, so a level with nowhere to walk leaves here
    // with empty bytes.
    if (poly->npolys == 0) return out;

    // Recast leaves the flags at zero, and the mesh's query filter accepts only polygons carrying
    // kNavPolyWalkable. Without this loop every query would come back empty.
    for (int i = 0; i < poly->npolys; ++i) {
        if (poly->areas[i] == RC_WALKABLE_AREA) poly->flags[i] = kNavPolyWalkable;
    }

    dtNavMeshCreateParams params{};
    params.verts = poly->verts;
    params.vertCount = poly->nverts;
    params.polys = poly->polys;
    params.polyAreas = poly->areas;
    params.polyFlags = poly->flags;
    params.polyCount = poly->npolys;
    params.nvp = poly->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // These three are in scene units, unlike the cell counts in `cfg`. The vertices above are
    // still in cells; `bmin`, `cs` and `ch` let Detour place them in the scene.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    std::memcpy(params.bmin, poly->bmin, sizeof(params.bmin));
    std::memcpy(params.bmax, poly->bmax, sizeof(params.bmax));
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size))
        return Error{"navigation bake failed at the final mesh: " + std::to_string(poly->nverts) +
                     " vertices (at most 65535) in " + std::to_string(poly->npolys) + " polygons"};
    // Detour allocated the buffer, so it is copied out and returned through dtFree.
    out.bytes.assign(data, data + size);
    dtFree(data);
    out.polygonCount = poly->npolys;
    return out;
}

}  // namespace hg
