/*
 * Turns baked bytes into a Detour mesh and answers point, path and ray questions on it. Create
 * fills the mesh first and then binds one query object to it, and the questions asked through that
 * object share its search nodes, which is why they must not overlap even though the methods are
 * const. A question first snaps its start to the nearest polygon the filter accepts, then works on
 * polygon references rather than raw points. DebugTriangles skips the query and reads the tiles
 * directly.
 */
#include "platform/navigation/NavMesh.h"

#include <DetourCommon.h>

#include <cmath>
#include <cstring>

#include "platform/navigation/internal/NavMeshImpl.h"

namespace hg {
namespace {

// Caps both the polygons a path or ray may cross and the corners of a path. A path cut off here
// does not end on the goal's polygon, so FindPath reports it as Partial.
constexpr int kMaxPathPolys = 1024;
// Search nodes available to one query. A path search that runs out returns its best route so far,
// which also ends up Partial.
constexpr int kQueryNodes = 4096;

float GroundDistance(Vec3 a, Vec3 b) { return std::hypot(b.x - a.x, b.z - a.z); }

}  // namespace

// Corners (0,0,0), (3,0,4), (3,0,10) give 5 + 6 = 11. Starting at 1 makes an empty or
// single-corner path 0 long.
float NavPath::Length() const {
    float length = 0;
    for (size_t i = 1; i < corners.size(); ++i) length += Math::Distance(corners[i - 1], corners[i]);
    return length;
}

NavMesh::NavMesh(std::unique_ptr<Impl> impl) : impl(std::move(impl)) {}
NavMesh::~NavMesh() = default;

Result<std::unique_ptr<NavMesh>> NavMesh::Create(const NavMeshData& data) {
    auto impl = std::make_unique<Impl>();
    impl->settings = data.settings;
    impl->polygonCount = data.polygonCount;
    impl->mesh = dtAllocNavMesh();
    impl->query = dtAllocNavMeshQuery();
    if (!impl->mesh || !impl->query) return Error{"navigation mesh: out of memory"};
    impl->filter.setIncludeFlags(kNavPolyWalkable);
    impl->filter.setExcludeFlags(0);

    if (data.bytes.empty()) {
        // No walkable ground: an empty mesh where every query finds nothing.
        dtNavMeshParams params{};
        params.tileWidth = 1;
        params.tileHeight = 1;
        params.maxTiles = 1;
        params.maxPolys = 1;
        if (dtStatusFailed(impl->mesh->init(&params))) return Error{"navigation mesh: cannot start an empty mesh"};
    } else {
        // Detour keeps and frees its own copy of the tile.
        auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(data.bytes.size()), DT_ALLOC_PERM));
        if (!copy) return Error{"navigation mesh: out of memory"};
        std::memcpy(copy, data.bytes.data(), data.bytes.size());
        // The flag hands the copy to the mesh only when init succeeds; after a failure it is still
        // ours to free.
        if (dtStatusFailed(impl->mesh->init(copy, static_cast<int>(data.bytes.size()), DT_TILE_FREE_DATA))) {
            dtFree(copy);
            return Error{"navigation mesh: the baked data is damaged"};
        }
    }
    if (dtStatusFailed(impl->query->init(impl->mesh, kQueryNodes)))
        return Error{"navigation mesh: cannot start its queries"};
    return std::unique_ptr<NavMesh>(new NavMesh(std::move(impl)));
}

const NavMeshBuildSettings& NavMesh::Settings() const { return impl->settings; }
int NavMesh::PolygonCount() const { return impl->polygonCount; }

std::optional<Vec3> NavMesh::NearestPoint(Vec3 point, float maxDistance) const {
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    Vec3 nearest{0};
    // Detour reports success even when it finds nothing, so the reference must be tested as well
    // as the status.
    if (dtStatusFailed(impl->query->findNearestPoly(AsFloats(point), extents, &impl->filter, &ref, AsFloats(nearest))) ||
        !ref)
        return std::nullopt;
    // Detour searches polygons whose bounds reach into the box; the point found on one
    // may still lie outside it.
    const Vec3 gap = glm::abs(nearest - point);
    // The limit holds per axis: with maxDistance 4, a gap of (3, 3, 3) passes although it is over
    // 5 long, while (5, 0, 0) is refused.
    if (gap.x > maxDistance || gap.y > maxDistance || gap.z > maxDistance) return std::nullopt;
    return nearest;
}

NavPath NavMesh::FindPath(Vec3 from, Vec3 to) const {
    NavPath path;
    dtNavMeshQuery& q = *impl->query;
    dtPolyRef startRef = 0, endRef = 0;
    Vec3 start{0}, end{0};
    q.findNearestPoly(AsFloats(from), kNavSearchExtents, &impl->filter, &startRef, AsFloats(start));
    if (!startRef) return path;
    q.findNearestPoly(AsFloats(to), kNavSearchExtents, &impl->filter, &endRef, AsFloats(end));
    if (!endRef) {
        // The snapped start is the only corner, so the path has a position but no length.
        path.status = NavPathStatus::Partial;
        path.corners = {start};
        return path;
    }

    dtPolyRef polys[kMaxPathPolys];
    int polyCount = 0;
    const dtStatus status =
        q.findPath(startRef, endRef, AsFloats(start), AsFloats(end), &impl->filter, polys, &polyCount, kMaxPathPolys);
    if (dtStatusFailed(status) || polyCount == 0) {
        path.status = NavPathStatus::Partial;
        path.corners = {start};
        return path;
    }
    // When the goal cannot be reached, Detour still succeeds with a route to the polygon it found
    // closest to it. Comparing the last polygon tells the two cases apart; the end is then pulled
    // onto that polygon.
    const bool reached = polys[polyCount - 1] == endRef;
    if (!reached) q.closestPointOnPoly(polys[polyCount - 1], AsFloats(end), AsFloats(end), nullptr);

    // Detour writes float triples straight into the vector, so it needs its full size first and is
    // cut to the real count afterwards.
    std::vector<Vec3> corners(kMaxPathPolys);
    int cornerCount = 0;
    q.findStraightPath(AsFloats(start), AsFloats(end), polys, polyCount, AsFloats(corners[0]), nullptr, nullptr,
                       &cornerCount, kMaxPathPolys);
    corners.resize(static_cast<size_t>(cornerCount));
    path.corners = std::move(corners);
    path.status = reached ? NavPathStatus::Complete : NavPathStatus::Partial;
    return path;
}

NavRaycastHit NavMesh::Raycast(Vec3 from, Vec3 to) const {
    NavRaycastHit hit;
    dtNavMeshQuery& q = *impl->query;
    dtPolyRef startRef = 0;
    Vec3 start{0};
    q.findNearestPoly(AsFloats(from), kNavSearchExtents, &impl->filter, &startRef, AsFloats(start));
    // Without mesh under the start the ray counts as blocked on the spot, with zero distance and
    // normal.
    if (!startRef) {
        hit.blocked = true;
        hit.point = from;
        return hit;
    }
    float t = 0;
    Vec3 normal{0};
    dtPolyRef polys[kMaxPathPolys];
    int polyCount = 0;
    q.raycast(startRef, AsFloats(start), AsFloats(to), &impl->filter, &t, AsFloats(normal), polys, &polyCount,
              kMaxPathPolys);
    // `t` is the fraction of the way to `to`, and a huge value when nothing was hit. From x = 0 to
    // x = 10, t = 0.25 stops at x = 2.5.
    hit.blocked = t <= 1.0f;
    const Vec3 reached = hit.blocked ? Math::Lerp(start, to, t) : to;
    // The ray runs across the ground; put the point back on the surface it ended on.
    hit.point = reached;
    // The last polygon crossed is the one the ray ended on. If it gives no height, the
    // interpolated one stays.
    if (polyCount > 0) {
        float height = 0;
        if (dtStatusSucceed(q.getPolyHeight(polys[polyCount - 1], AsFloats(reached), &height))) hit.point.y = height;
    }
    hit.normal = hit.blocked ? normal : Vec3(0);
    hit.distance = GroundDistance(start, hit.point);
    return hit;
}

std::vector<NavDebugTriangle> NavMesh::DebugTriangles() const {
    std::vector<NavDebugTriangle> out;
    const dtNavMesh& mesh = *impl->mesh;
    for (int t = 0; t < mesh.getMaxTiles(); ++t) {
        const dtMeshTile* tile = mesh.getTile(t);
        // Tile slots that hold no tile have no header, as in the empty mesh.
        if (!tile || !tile->header) continue;
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            if (poly.getType() != DT_POLYTYPE_GROUND) continue;
            const dtPolyDetail& detail = tile->detailMeshes[p];
            for (int k = 0; k < detail.triCount; ++k) {
                // Four bytes per triangle: three corner indices, then edge flags that are not
                // needed here.
                const unsigned char* tri = &tile->detailTris[(detail.triBase + k) * 4];
                Vec3 v[3];
                // Indices below vertCount name the polygon's own corners, the rest its extra
                // detail vertices. With 5 corners, index 3 is corner 3 and index 7 is detail
                // vertex vertBase + 2.
                for (int j = 0; j < 3; ++j) {
                    const float* src = tri[j] < poly.vertCount
                                           ? &tile->verts[poly.verts[tri[j]] * 3]
                                           : &tile->detailVerts[(detail.vertBase + tri[j] - poly.vertCount) * 3];
                    v[j] = Vec3(src[0], src[1], src[2]);
                }
                out.push_back({v[0], v[1], v[2]});
            }
        }
    }
    return out;
}

}  // namespace hg
