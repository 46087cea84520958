// Navigation: baking the outside level meshes, and agents chasing one target across
// dungeon.obj (BM_CrowdChase/<agents>; 300 is the budget's crowd), each against the same
// work done with bare Recast/Detour.
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "TempDir.h"
#include "platform/core/Core.h"
#include "platform/navigation/AIFollow.h"
#include "platform/navigation/CharacterMover.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/TriangleMesh.h"

namespace {

using hg::bench::TempDir;

using namespace hg;

// Simulated seconds per step: the agents advance by this much in both chase benchmarks, and the
// target's walk is cut into points this far apart in time.
constexpr float kStep = 0.02f;
constexpr int kChaseSteps = 500;  // ten seconds of chase per run

// Parses a mesh file the first time it is asked for and hands back the stored copy after that, so
// repeated benchmark runs don't read the disk again. Loading a new file can grow the vector and
// move the stored meshes, so a returned reference holds only until the next new file is loaded;
// callers fetch it afresh instead of keeping it.
const TriangleMesh& Level(const std::string& file) {
    static std::vector<std::pair<std::string, TriangleMesh>> loaded;
    for (const auto& [name, mesh] : loaded)
        if (name == file) return mesh;
    const std::string path = std::string(HG_TEST_DATA_DIR) + "/meshes/" + file;
    std::ifstream in(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto mesh = ParseObj(text, path);
    // A file that fails to parse is stored as an empty mesh, so the failure is remembered too. The
    // bake benchmarks recognise it by its empty index list and skip.
    loaded.emplace_back(file, mesh ? mesh.Value() : TriangleMesh{});
    return loaded.back().second;
}

// ---- Bake -------------------------------------------------------------------------

void BakeWithBuilder(benchmark::State& state, const char* file) {
    // Fetched before the loop, so reading and parsing the file stay out of the measured time.
    const TriangleMesh& level = Level(file);
    if (level.indices.empty()) return state.SkipWithError("level mesh missing");
    for (auto _ : state) {
        auto data = NavMeshBuilder::Build(level.vertices, level.indices, {});
        if (!data) return state.SkipWithError(data.ErrorMessage().c_str());
        // Makes the result count as used, so the optimiser can't drop the bake being timed.
        benchmark::DoNotOptimize(data.Value().bytes.data());
    }
}

// The same bake written straight against Recast and Detour, with the same settings.
bool BareBake(const TriangleMesh& level, std::vector<unsigned char>& out) {
    const NavMeshBuildSettings s;
    // Reads the vertex array as one run of floats, x, y, z after x, y, z, which holds only while
    // Vec3 is exactly three floats with no padding.
    const float* verts = &level.vertices[0].x;
    const int nv = static_cast<int>(level.vertices.size());
    const int nt = static_cast<int>(level.indices.size() / 3);
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Recast takes these limits in whole cells. Height and radius round up and climb rounds down,
    // so rounding can only make the agent bigger or less able to climb, not let it through a gap
    // that is too tight. With a cell height of 0.3, a height of 2.0 becomes 7 cells (6.67 up) and
    // a climb of 0.4 becomes 1 (1.33 down).
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / cfg.cs);
    cfg.maxSimplificationError = s.maxEdgeError / cfg.cs;
    // Region sizes count cells, so an area in square units is divided by the area of one cell: 2
    // square units at a cell size of 0.5 make 8 cells.
    cfg.minRegionArea = static_cast<int>(s.minRegionArea / (cfg.cs * cfg.cs));
    cfg.mergeRegionArea = static_cast<int>(s.mergeRegionArea / (cfg.cs * cfg.cs));
    cfg.maxVertsPerPoly = s.maxVertsPerPoly;
    cfg.detailSampleDist = s.detailSampleDistance;
    cfg.detailSampleMaxError = s.detailMaxError;
    // The bounds come first because the grid's width and height are worked out from them.
    rcCalcBounds(verts, nv, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    // False turns off the context's logging and timers, which would otherwise add to the measured
    // time.
    rcContext ctx(false);
    rcHeightfield* solid = rcAllocHeightfield();
    rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch);
    // Zero is Recast's null area. The marking step changes only triangles within the slope limit,
    // so steep ones stay null: they are still rasterised as solid, but can't be walked on.
    std::vector<unsigned char> areas(static_cast<size_t>(nt), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nv, level.indices.data(), nt, areas.data());
    rcRasterizeTriangles(&ctx, verts, nv, level.indices.data(), areas.data(), nt, *solid, cfg.walkableClimb);
    // Runs before the other two filters because it makes low obstacles walkable again, and those
    // spans must still be checked for ledges and headroom.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
    rcCompactHeightfield* chf = rcAllocCompactHeightfield();
    rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf);
    // The compact heightfield holds its own data, so the solid one can go as soon as it is built.
    rcFreeHeightField(solid);
    // Pulls the walkable area in by the agent's radius, so that a point on the mesh is a place
    // where the agent's centre fits. It must precede the distance field and the regions, which are
    // built from what is left.
    rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf);
    // The watershed partitioning in rcBuildRegions works from this distance field, so it has to
    // exist first.
    rcBuildDistanceField(&ctx, *chf);
    rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
    rcContourSet* cset = rcAllocContourSet();
    rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset);
    rcPolyMesh* pmesh = rcAllocPolyMesh();
    rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh);
    rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
    // Samples surface heights from the compact heightfield, which is why that one is still alive
    // here.
    rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh);
    // Recast leaves the polygon flags at zero, and Detour's default filter rejects a polygon with
    // no flag set. Without this line queries would find nothing to stand on.
    for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? 1 : 0;

    // The parameters only borrow the arrays of the two meshes, so both must outlive
    // dtCreateNavMeshData and are freed after it.
    dtNavMeshCreateParams p{};
    p.verts = pmesh->verts;
    p.vertCount = pmesh->nverts;
    p.polys = pmesh->polys;
    p.polyAreas = pmesh->areas;
    p.polyFlags = pmesh->flags;
    p.polyCount = pmesh->npolys;
    p.nvp = pmesh->nvp;
    p.detailMeshes = dmesh->meshes;
    p.detailVerts = dmesh->verts;
    p.detailVertsCount = dmesh->nverts;
    p.detailTris = dmesh->tris;
    p.detailTriCount = dmesh->ntris;
    // Detour takes these three in world units, so they come from the settings and not from the
    // cell counts in cfg.
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentMaxClimb;
    rcVcopy(p.bmin, pmesh->bmin);
    rcVcopy(p.bmax, pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    // The bounding volume tree lets nearest-polygon queries skip most of the tile instead of
    // testing polygon by polygon.
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    const bool ok = dtCreateNavMeshData(&p, &data, &size);
    // Copies the tile into the caller's vector so Detour's buffer can be released below. On
    // failure `out` keeps its old contents, so callers must go by the return value.
    if (ok) out.assign(data, data + size);
    dtFree(data);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
    return ok;
}

void BakeBare(benchmark::State& state, const char* file) {
    const TriangleMesh& level = Level(file);
    if (level.indices.empty()) return state.SkipWithError("level mesh missing");
    // Lives outside the loop, so later iterations can reuse its capacity.
    std::vector<unsigned char> out;
    for (auto _ : state) {
        if (!BareBake(level, out)) return state.SkipWithError("bare bake failed");
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_NavBake_dungeon(benchmark::State& s) { BakeWithBuilder(s, "dungeon.obj"); }
void BM_NavBake_dungeon_Baseline(benchmark::State& s) { BakeBare(s, "dungeon.obj"); }
void BM_NavBake_nav_test(benchmark::State& s) { BakeWithBuilder(s, "nav_test.obj"); }
void BM_NavBake_nav_test_Baseline(benchmark::State& s) { BakeBare(s, "nav_test.obj"); }
void BM_NavBake_undulating(benchmark::State& s) { BakeWithBuilder(s, "undulating.obj"); }
void BM_NavBake_undulating_Baseline(benchmark::State& s) { BakeBare(s, "undulating.obj"); }
BENCHMARK(BM_NavBake_dungeon)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NavBake_dungeon_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NavBake_nav_test)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NavBake_nav_test_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NavBake_undulating)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NavBake_undulating_Baseline)->Unit(benchmark::kMillisecond);

// ---- Chase ------------------------------------------------------------------------

// Where the chase happens: the dungeon's mesh, the chasers' starts spread over it,
// and the target's walk, up and down a long path of the main floor at 3 units/s.
struct Course {
    // Stays null when the bake or the mesh creation fails; both chase benchmarks test it before
    // using the rest of the course.
    std::unique_ptr<NavMesh> mesh;
    std::vector<NavDebugTriangle> triangles;
    std::vector<Vec3> targetWalk;  // one point per step

    Course() {
        const TriangleMesh& level = Level("dungeon.obj");
        auto data = NavMeshBuilder::Build(level.vertices, level.indices, {});
        if (!data) return;
        auto created = NavMesh::Create(data.Value());
        if (!created) return;
        mesh = std::move(created.Value());
        triangles = mesh->DebugTriangles();
        // The path's corners become the target's walk, leg by leg, in the loop below.
        const NavPath path = mesh->FindPath(Vec3(-20, 0.1f, 5), Vec3(28.5f, 15, -80));
        for (size_t leg = 1; leg < path.corners.size(); ++leg) {
            const Vec3 a = path.corners[leg - 1], b = path.corners[leg];
            // At 3 units/s a step covers 0.06 units, so a leg of 6.03 units gets 100 steps. The
            // minimum of one keeps a very short leg from dividing by zero. A leg's end point is
            // left out because the next leg starts there.
            const int steps = std::max(1, static_cast<int>(Math::Distance(a, b) / (3.0f * kStep)));
            for (int k = 0; k < steps; ++k) targetWalk.push_back(Math::Lerp(a, b, static_cast<float>(k) / steps));
        }
    }
    // `count` starting points spread evenly over the mesh.
    std::vector<Vec3> Starts(int count) const {
        std::vector<Vec3> starts;
        for (int i = 0; i < count; ++i) {
            // Multiplying before dividing spreads the picks over the whole list: with 1000
            // triangles and 300 chasers, i = 1 takes triangle 3 and i = 299 takes 996. With more
            // chasers than triangles, several start on the same spot.
            const NavDebugTriangle& t = triangles[(triangles.size() * static_cast<size_t>(i)) / static_cast<size_t>(count)];
            // The centroid lies inside its triangle, so a start is not on a mesh edge.
            starts.push_back((t.a + t.b + t.c) / 3.0f);
        }
        return starts;
    }
    // Walks the points forward, then backward, and repeats, so the target doesn't jump at either
    // end. With 4 points, steps 0 to 7 give 0, 1, 2, 3, 3, 2, 1, 0, and step 8 is back at 0.
    Vec3 Target(int step) const {
        const int n = static_cast<int>(targetWalk.size());
        const int i = step % (2 * n);
        return targetWalk[i < n ? i : 2 * n - 1 - i];
    }
};

// Built on the first call and shared by both chase benchmarks, which call it before their loops,
// so its bake is not timed and both get the same starts and target walk.
const Course& TheCourse() {
    static const Course course;
    return course;
}

// Chasers as the game has them: an agent, a mover and a follower on each object
// (no body, so the physics step does not enter the figure); each step runs what the
// engine runs of navigation: every follower's physics step, then the agents' step.
void BM_CrowdChase(benchmark::State& state) {
    const Course& course = TheCourse();
    if (!course.mesh) return state.SkipWithError("no dungeon mesh");
    // Declared before the engine, so it is destroyed after it and the data directory outlasts its
    // user.
    TempDir dir("hg-nav-bench");
    EngineOptions options;
    options.contentDir = HG_CONTENT_DIR;
    options.dataDir = dir.path;
    Engine engine(options);
    NavigationSystem* nav = engine.Get<NavigationSystem>();

    SceneObject& level = SceneObject::Create("Dungeon");
    level.Add<NavMeshSurface>();
    const TriangleMesh& triangles = Level("dungeon.obj");
    if (!level.Add<MeshCollider>().SetTriangles(triangles)) return state.SkipWithError("dungeon triangles refused");
    // The level's triangles are set before this, and the target and chasers are created after it,
    // so the level is the only object made here by the time of the bake.
    nav->Bake();

    SceneObject& target = SceneObject::Create("Target");
    std::vector<AIFollow*> followers;
    for (Vec3 start : course.Starts(static_cast<int>(state.range(0)))) {
        SceneObject& chaser = SceneObject::Create("Chaser");
        chaser.GetTransform().SetPosition(start);
        chaser.Add<NavAgent>();
        chaser.Add<CharacterMover>();
        AIFollow& follow = chaser.Add<AIFollow>();
        follow.target = &target.GetTransform();
        followers.push_back(&follow);
    }

    long allocationsInSteps = 0;
    int step = 0;
    for (auto _ : state) {
        // The increment makes `step` the number of steps begun, so it is 1 during the first step,
        // which the allocation count below leaves out.
        target.GetTransform().SetPosition(course.Target(step++));
        // Taken after the target has moved, so the count covers only the followers and the
        // navigation step.
        const long before = hg::bench::Allocations();
        for (AIFollow* f : followers) f->OnPhysicsStep();
        nav->BeforePhysicsStep(kStep);
        if (step > 1) allocationsInSteps += hg::bench::Allocations() - before;  // the first step places the agents
    }
    state.counters["allocs_per_step"] = benchmark::Counter(static_cast<double>(allocationsInSteps) / step);
}

// A bare Detour crowd on the same mesh with the same agents: the agents are sent to
// the target whenever it has gone a unit from where they were last sent.
void BM_CrowdChase_Baseline(benchmark::State& state) {
    const Course& course = TheCourse();
    if (!course.mesh) return state.SkipWithError("no dungeon mesh");
    dtNavMesh* mesh = dtAllocNavMesh();
    const TriangleMesh& level = Level("dungeon.obj");
    std::vector<unsigned char> data;
    BareBake(level, data);
    // DT_TILE_FREE_DATA hands the buffer to the mesh, which releases it with Detour's own
    // allocator. It therefore has to come from dtAlloc; the vector's memory can't be passed in
    // directly.
    auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(data.size()), DT_ALLOC_PERM));
    std::copy(data.begin(), data.end(), copy);
    mesh->init(copy, static_cast<int>(data.size()), DT_TILE_FREE_DATA);
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    // 4096 is the most search nodes one query may use.
    query->init(mesh, 4096);
    dtCrowd* crowd = dtAllocCrowd();
    const int chasers = static_cast<int>(state.range(0));
    // The radius given here is the largest an agent may have, and must not fall below
    // params.radius.
    crowd->init(chasers, 0.5f, mesh);
    dtObstacleAvoidanceParams avoidance{};
    avoidance.velBias = 0.5f;
    avoidance.weightDesVel = 2.0f;
    avoidance.weightCurVel = 0.75f;
    avoidance.weightSide = 0.75f;
    avoidance.weightToi = 2.5f;
    avoidance.horizTime = 2.5f;
    avoidance.gridSize = 33;
    avoidance.adaptiveDivs = 7;
    avoidance.adaptiveRings = 2;
    avoidance.adaptiveDepth = 3;
    // Stored in slot 0, which the agents use because their zeroed parameters leave
    // obstacleAvoidanceType at 0.
    crowd->setObstacleAvoidanceParams(0, &avoidance);

    dtCrowdAgentParams params{};
    params.radius = 0.5f;
    params.height = 2.0f;
    params.maxAcceleration = 8.0f;
    params.maxSpeed = 3.5f;
    params.collisionQueryRange = params.radius * 12.0f;
    params.pathOptimizationRange = params.radius * 30.0f;
    params.separationWeight = 2.0f;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                         DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    // Half sizes: the search box reaches 4 units each way from the point.
    const float extents[3] = {4, 4, 4};
    dtQueryFilter filter;
    for (Vec3 start : course.Starts(chasers)) {
        dtPolyRef ref = 0;
        float nearest[3];
        query->findNearestPoly(&start.x, extents, &filter, &ref, nearest);
        // A zero reference means no polygon was in reach. Such a start is skipped, so the crowd
        // can hold fewer agents than asked for. The others are placed on the snapped point, not
        // the raw start.
        if (ref) crowd->addAgent(nearest, &params);
    }

    // Far from the whole course, so the first step sends the agents off at once.
    Vec3 sentTo(1e9f);
    int step = 0;
    for (auto _ : state) {
        const Vec3 target = course.Target(step++);
        // The target covers about 0.06 units a step, so on a straight leg the agents are sent
        // again roughly every 17 steps.
        if (Math::Distance(target, sentTo) >= 1.0f) {
            sentTo = target;
            dtPolyRef ref = 0;
            float nearest[3];
            query->findNearestPoly(&target.x, extents, &filter, &ref, nearest);
            // getAgentCount gives the crowd's capacity, not the number of agents added, so unused
            // slots come up too and the active test passes over them.
            for (int i = 0; i < crowd->getAgentCount(); ++i) {
                if (crowd->getAgent(i)->active) crowd->requestMoveTarget(i, ref, nearest);
            }
        }
        crowd->update(kStep, nullptr);
    }
    // The crowd and the query both refer to the mesh, so the mesh goes last, taking the tile
    // buffer it owns with it.
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
}

// The iteration count is fixed so that each crowd size plays the same stretch of the target's
// walk; left to choose, the library would run large crowds for fewer steps. The argument arrives
// as state.range(0).
BENCHMARK(BM_CrowdChase)->Unit(benchmark::kMillisecond)->Iterations(kChaseSteps)->Arg(10)->Arg(30)->Arg(100)->Arg(300)->Arg(1000);
BENCHMARK(BM_CrowdChase_Baseline)->Unit(benchmark::kMillisecond)->Iterations(kChaseSteps)->Arg(10)->Arg(30)->Arg(100)->Arg(300)->Arg(1000);

}  // namespace
