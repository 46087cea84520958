/*
 * Steps a crowd by hand on baked meshes, without a scene, bodies or a navigation system. Each test
 * bakes a mesh, builds the crowd on it, adds agents by position and addresses them by the returned
 * number. Destinations are set before Update, which plans and moves; status, position and velocity
 * are read afterwards. The mesh is declared before the crowd and so outlives it.
 */
#include "platform/navigation/NavCrowd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "NavTestMeshes.h"

namespace hg {
namespace {

// Fifty steps make one second, which is why the loops below count in multiples of 50.
constexpr float kStep = 0.02f;

// Bakes with default settings. The mesh is moved out of the result, so the caller owns it and has
// to keep it while a crowd uses it.
std::unique_ptr<NavMesh> Bake(const TriangleMesh& level) {
    auto data = NavMeshBuilder::Build(level.vertices, level.indices, {});
    EXPECT_TRUE(data.Ok());
    auto mesh = NavMesh::Create(data.Value());
    EXPECT_TRUE(mesh.Ok());
    return std::move(mesh.Value());
}

float GroundDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

TEST(NavCrowd, AgentsAcrossTheDungeonReachACommonTargetOrSayTheyCannot) {
    auto mesh = Bake(ReadTestMesh("dungeon.obj"));
    NavCrowd crowd(*mesh);
    // The given point is only near the ground, so it is replaced by the closest point on the mesh.
    const Vec3 target = *mesh->NearestPoint(Vec3(-20, 0.1f, 5));
    NavAgentParams params;
    params.stoppingDistance = 2.0f;

    // Starts spread over the whole mesh, and one on a landing no stair reaches.
    std::vector<Vec3> starts;
    const auto triangles = mesh->DebugTriangles();
    // Takes triangles at an even stride: 240 of them give a stride of 10 and 24 starts, 250 give
    // 25. The mesh needs at least 24 triangles for the stride to be above zero.
    for (size_t i = 0; i < triangles.size(); i += triangles.size() / 24) {
        const NavDebugTriangle& t = triangles[i];
        // The mean of the three corners lies inside the triangle, so the start is on the mesh.
        starts.push_back((t.a + t.b + t.c) / 3.0f);
    }
    starts.push_back(*mesh->NearestPoint(Vec3(17.5f, 23.9f, -83.5f)));

    std::vector<int> agents;
    for (Vec3 start : starts) {
        agents.push_back(crowd.Add(start, params));
        ASSERT_GE(agents.back(), 0);
        crowd.SetDestination(agents.back(), target);
    }
    // Ninety simulated seconds, for the longest ways and for the queue that forms near the target.
    for (int step = 0; step < 90 * 50; ++step) crowd.Update(kStep);

    // The first to arrive stand in the way of the rest, so the crowd gathers in a disc
    // around the target: agents of radius r packed around it fit within 2r * sqrt(n).
    const float gathered = params.stoppingDistance + 2 * params.radius * std::sqrt(float(agents.size()));

    int unreachable = 0;
    for (size_t i = 0; i < agents.size(); ++i) {
        SCOPED_TRACE("agent from (" + std::to_string(starts[i].x) + ", " + std::to_string(starts[i].z) + ")");
        const NavPathStatus status = crowd.Status(agents[i]);
        // A path query from the original start gives the expected answer, independent of what the
        // crowd did.
        const bool connected = mesh->FindPath(starts[i], target).status == NavPathStatus::Complete;
        if (connected) {
            EXPECT_EQ(status, NavPathStatus::Complete);
            EXPECT_LT(crowd.RemainingDistance(agents[i]), gathered);
            EXPECT_LT(GroundDistance(crowd.Position(agents[i]), target), gathered);
        } else {
            ++unreachable;
            EXPECT_EQ(status, NavPathStatus::Partial);
            EXPECT_LT(crowd.RemainingDistance(agents[i]), gathered);  // at the end it could reach
        }
    }
    // The start on the landing must have taken the partial branch, or that half of the test would
    // have checked nothing.
    EXPECT_GE(unreachable, 1);
}

TEST(NavCrowd, ATargetAlongAWallOffTheMeshKeepsCompletePaths) {
    auto mesh = Bake(ReadTestMesh("dungeon.obj"));
    NavCrowd crowd(*mesh);
    // Walkable ground stops a radius short of walls; the target walks in that margin,
    // along the wall north of this edge of a floor.
    const Vec3 edge = *mesh->NearestPoint(Vec3(-20, 0.1f, 5));
    // A long ray in +Z finds the place where walkable ground ends, and the normal there tells how
    // the wall runs.
    const NavRaycastHit wall = mesh->Raycast(edge, edge + Vec3(0, 0, 30));
    ASSERT_TRUE(wall.blocked);
    const Vec3 byWall = wall.point + Vec3(0, 0, 0.3f);
    // The normal turned a quarter in the ground plane: (0, 0, -1) becomes (-1, 0, 0), a direction
    // along the wall.
    const Vec3 along(wall.normal.z, 0, -wall.normal.x);
    ASSERT_FALSE(mesh->NearestPoint(byWall, 0.1f).has_value());

    std::vector<int> agents;
    const auto triangles = mesh->DebugTriangles();
    for (size_t i = 0; i < triangles.size(); i += triangles.size() / 30) {
        const NavDebugTriangle& t = triangles[i];
        const Vec3 start = (t.a + t.b + t.c) / 3.0f;
        // Agents that cannot reach the edge would rightly report partial paths, so they are left
        // out.
        if (mesh->FindPath(start, edge).status == NavPathStatus::Complete) agents.push_back(crowd.Add(start, {}));
    }
    for (int step = 0; step < 10 * 50; ++step) {
        // Swings up to one unit to either side along the wall, so the destination is new at each
        // step and stays off the mesh.
        const Vec3 target = byWall + along * std::sin(step * kStep);
        for (int a : agents) crowd.SetDestination(a, target);
        crowd.Update(kStep);
        if (step < 50) continue;  // the first plans
        for (int a : agents) ASSERT_EQ(crowd.Status(a), NavPathStatus::Complete) << "step " << step;
    }
}

TEST(NavCrowd, ABodyCarriedPastAWallIsPlacedAnew) {
    auto mesh = Bake(FloorWithWall());
    NavCrowd crowd(*mesh);
    const int agent = crowd.Add(Vec3(0, 0, -3), {});
    crowd.SetDestination(agent, Vec3(8, 0, 8));
    crowd.Update(kStep);

    // The jump crosses the wall, which no walk could do. The position is checked before the next
    // Update, so the move must take effect at once.
    EXPECT_TRUE(crowd.MoveTo(agent, Vec3(0, 0, 3)));
    EXPECT_LT(GroundDistance(crowd.Position(agent), Vec3(0, 0, 3)), 0.01f);
    for (int step = 0; step < 10 * 50; ++step) crowd.Update(kStep);
    EXPECT_LT(GroundDistance(crowd.Position(agent), Vec3(8, 0, 8)), 0.5f);

    // Off the mesh altogether, the agent stands until its body is back.
    crowd.SetDestination(agent, Vec3(-8, 0, 8));
    EXPECT_FALSE(crowd.MoveTo(agent, Vec3(40, 0, 40)));
    crowd.Update(kStep);
    EXPECT_EQ(crowd.DesiredVelocity(agent), Vec3(0));
    // No destination is set again: the one given before the agent left the mesh must still drive
    // it.
    EXPECT_TRUE(crowd.MoveTo(agent, Vec3(0, 0, 3)));
    crowd.Update(kStep);
    EXPECT_NE(crowd.DesiredVelocity(agent), Vec3(0));
}

// A chase around the dungeon, recorded step by step.
std::vector<Vec3> Chase(const NavMesh& mesh) {
    NavCrowd crowd(mesh);
    std::vector<int> agents;
    for (int i = 0; i < 30; ++i) {
        // Ten columns 2 apart and three rows 3 apart: i = 17 is column 7, row 1, so x = -6 and z =
        // -1. Places with no ground nearby are skipped, the same ones in both runs.
        const auto start = mesh.NearestPoint(Vec3(-20.0f + 2.0f * (i % 10), 0.1f, -4.0f + 3.0f * (i / 10)));
        if (start) agents.push_back(crowd.Add(*start, {}));
    }
    std::vector<Vec3> trace;
    for (int step = 0; step < 400; ++step) {
        const float t = step * kStep;
        // An ellipse of 6 by 4; the 400 steps last 8 seconds, more than one full turn.
        const Vec3 target(-10.0f + 6.0f * std::sin(t), 0.1f, 2.0f + 4.0f * std::cos(t));
        for (int a : agents) crowd.SetDestination(a, target);
        crowd.Update(kStep);
        for (int a : agents) trace.push_back(crowd.Position(a));
    }
    return trace;
}

TEST(NavCrowd, TwoRunsGiveTheSamePositionsBitForBit) {
    auto mesh = Bake(ReadTestMesh("dungeon.obj"));
    const std::vector<Vec3> first = Chase(*mesh), second = Chase(*mesh);
    ASSERT_EQ(first.size(), second.size());
    // Two empty traces would compare as equal, so there must be something to compare.
    ASSERT_GT(first.size(), 0u);
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(Vec3)), 0);
    EXPECT_NE(first.front(), first[first.size() - 30]);  // they did move
}

}  // namespace
}  // namespace hg
