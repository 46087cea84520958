/*
 * Checks baking, queries and the disk cache of navigation meshes without agents or scenes.
 * Triangles go through the builder to plain data, and from data to a mesh that answers rays,
 * nearest points and paths. The cache stands in front of the builder and hands out the same kind
 * of data, marked with whether it was baked just now. Expected values come from the known sizes of
 * the box level or from points picked by hand in the test meshes.
 */
#include "platform/navigation/NavMesh.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "NavTestMeshes.h"
#include "platform/navigation/NavMeshCache.h"
#include "SceneTestContext.h"

namespace hg {
namespace {

using ::testing::HasSubstr;

// Reports a failed build with its message and returns null, so callers check the pointer before
// they use it.
std::unique_ptr<NavMesh> Bake(const TriangleMesh& level, const NavMeshBuildSettings& settings = {}) {
    auto data = NavMeshBuilder::Build(level.vertices, level.indices, settings);
    EXPECT_TRUE(data.Ok()) << (data.Ok() ? "" : data.ErrorMessage());
    if (!data) return nullptr;
    auto mesh = NavMesh::Create(data.Value());
    EXPECT_TRUE(mesh.Ok());
    return mesh ? std::move(mesh.Value()) : nullptr;
}

float GroundDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Every leg of the path can be walked straight across the mesh. Corners sit on the
// mesh's edges, so each leg is walked out from its middle.
void ExpectOnMesh(const NavMesh& mesh, const NavPath& path) {
    // Starts at 1 because a leg needs two corners; a path with fewer has no legs and passes.
    for (size_t i = 1; i < path.corners.size(); ++i) {
        const Vec3 a = path.corners[i - 1], b = path.corners[i];
        const Vec3 middle = (a + b) * 0.5f;
        for (Vec3 end : {a, b}) {
            const NavRaycastHit walk = mesh.Raycast(middle, end);
            // The ray may end 0.05 short, because the corner it walks to lies right on the edge of
            // the mesh.
            EXPECT_GT(walk.distance, GroundDistance(middle, end) - 0.05f) << "leg " << i << " leaves the mesh";
        }
    }
}

struct LevelCase {
    const char* file;
    Vec3 from, to;    // far apart on one walkable area
    Vec3 island;      // on walkable ground that area does not reach
};
const LevelCase kLevels[] = {
    {"dungeon.obj", {28.5f, 15, -80}, {-20, 0.1f, 5}, {17.5f, 23.9f, -83.5f}},
    {"nav_test.obj", {-25, -2.3f, 25}, {22, -2.3f, -22}, {50.2f, -2, -6.2f}},
    {"undulating.obj", {5003, 0, 5003}, {5095, 0, 5095}, {5091.55f, 1.37f, 5047.35f}},
};

TEST(NavMeshBake, FarPointsOfOneAreaAreJoinedAndIslandsAreNot) {
    for (const LevelCase& level : kLevels) {
        SCOPED_TRACE(level.file);
        auto mesh = Bake(ReadTestMesh(level.file));
        ASSERT_TRUE(mesh);

        // The listed points are only close to the ground. Snapped to the mesh, they can be
        // compared with the path's ends to within 0.01.
        const auto from = mesh->NearestPoint(level.from), to = mesh->NearestPoint(level.to);
        ASSERT_TRUE(from && to);
        const NavPath path = mesh->FindPath(*from, *to);
        ASSERT_EQ(path.status, NavPathStatus::Complete);
        ASSERT_GE(path.corners.size(), 2u);
        EXPECT_LT(Math::Distance(path.corners.front(), *from), 0.01f);
        EXPECT_LT(Math::Distance(path.corners.back(), *to), 0.01f);
        // No path can be shorter than the straight line between its ends, whatever the ground
        // does.
        EXPECT_GE(path.Length(), Math::Distance(path.corners.front(), path.corners.back()));
        ExpectOnMesh(*mesh, path);

        // The island must have ground of its own; otherwise a partial path would only show that
        // the point was off the mesh.
        ASSERT_TRUE(mesh->NearestPoint(level.island, 0.5f).has_value());
        const NavPath cut = mesh->FindPath(level.from, level.island);
        EXPECT_EQ(cut.status, NavPathStatus::Partial);
        ASSERT_FALSE(cut.corners.empty());
        // A partial path still leads somewhere, but it must stop well away from the island.
        EXPECT_GT(Math::Distance(cut.corners.back(), level.island), 1.0f);
    }
}

TEST(NavMeshBake, PathsGoAroundWallsThatRaysCannotCross) {
    auto mesh = Bake(FloorWithWall());
    ASSERT_TRUE(mesh);
    const Vec3 south(0, 0, -4), north(0, 0, 4);

    const NavRaycastHit ray = mesh->Raycast(south, north);
    EXPECT_TRUE(ray.blocked);
    // The wall's face is at z = -0.5 and the mesh ends before it, so the ray stops further south.
    // The normal points back toward the ray's start.
    EXPECT_LT(ray.point.z, -0.5f);  // stops before the wall's face
    EXPECT_LT(ray.normal.z, -0.9f);
    EXPECT_FALSE(mesh->Raycast(south, Vec3(8, 0, -4)).blocked);

    const NavPath path = mesh->FindPath(south, north);
    ASSERT_EQ(path.status, NavPathStatus::Complete);
    // Round one end takes at least two legs of hypot(6, 4), about 14.4 together, while the
    // straight line is 8.
    EXPECT_GT(path.Length(), 2 * std::hypot(6.0f, 4.0f));  // round one end of the wall
    ExpectOnMesh(*mesh, path);
}

TEST(NavMeshBake, DebugTrianglesCoverTheWalkableGround) {
    auto mesh = Bake(FloorWithWall());
    ASSERT_TRUE(mesh);
    float area = 0;
    // Half the length of the cross product of two edges is a triangle's area. Overlapping or
    // missing triangles would both shift the sum.
    for (const NavDebugTriangle& t : mesh->DebugTriangles()) area += 0.5f * Math::Length(Math::Cross(t.b - t.a, t.c - t.a));
    // The floor less a radius and a cell along its edges (a ledge is not stood on), less
    // the wall's foot grown by a radius.
    const NavMeshBuildSettings settings;
    // The margin comes off both sides. With r = 0.5 and a cell of 0.25, for example, edge is 18.5
    // and the wall takes 13 * 2 = 26, which leaves 342.25 - 26 = 316.25.
    const float r = settings.agentRadius, edge = 20 - 2 * (r + settings.cellSize);
    const float expected = edge * edge - (12 + 2 * r) * (1 + 2 * r);
    // The tolerance of 3 percent covers corners and edges that do not follow the plain rectangles
    // of this estimate.
    EXPECT_NEAR(area, expected, 0.03f * expected);
}

// Each case breaks one thing and names a word the error must contain, so that a refusal for
// another reason does not pass.
TEST(NavMeshBake, BadInputIsRefusedWithTheReason) {
    const TriangleMesh floor = FloorWithWall();
    struct Case {
        std::vector<int> indices;
        NavMeshBuildSettings settings;
        const char* reason;
    };
    // Each of the three keeps the defaults except for one field.
    NavMeshBuildSettings noCells, noSampling, steep;
    noCells.cellSize = 0;
    noSampling.detailSampleDistance = 0;
    steep.agentMaxSlope = 90;
    // The level is two boxes of 8 vertices, so the highest valid index is 15 and 99 is out of
    // range.
    const Case cases[] = {
        {{0, 1, 99}, {}, "vertex 99"},
        {{0, 1}, {}, "multiple of three"},
        {floor.indices, noCells, "cellSize"},
        {floor.indices, noSampling, "detailSampleDistance"},
        {floor.indices, steep, "agentMaxSlope"},
    };
    for (const Case& c : cases) {
        auto built = NavMeshBuilder::Build(floor.vertices, c.indices, c.settings);
        ASSERT_FALSE(built.Ok()) << c.reason;
        EXPECT_THAT(built.ErrorMessage(), HasSubstr(c.reason));
    }
}

// Nothing to stand on is a valid result, not an error: build and creation both succeed, and
// queries on the mesh answer with nothing.
TEST(NavMeshBake, LevelWithoutWalkableGroundGivesAnEmptyMesh) {
    TriangleMesh wall;
    AppendBox(wall, Vec3(0, 0, 0), Vec3(0.2f, 5, 10));  // too thin to stand on
    auto mesh = Bake(wall);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->PolygonCount(), 0);
    // Asks right at the wall's top, at y = 5, where ground would be if the top were wide enough.
    EXPECT_FALSE(mesh->NearestPoint(Vec3(0.1f, 5, 5)).has_value());
    EXPECT_EQ(mesh->FindPath(Vec3(0, 5, 1), Vec3(0, 5, 9)).status, NavPathStatus::None);
}

TEST(NavMeshBake, DamagedDataIsRefused) {
    auto good = NavMeshBuilder::Build(FloorWithWall().vertices, FloorWithWall().indices, {});
    ASSERT_TRUE(good.Ok());
    NavMeshData damaged = good.Value();
    // The size stays as it was and only the contents are wrong, so a check of the length alone
    // would not notice.
    damaged.bytes.assign(damaged.bytes.size(), 0x5a);
    EXPECT_FALSE(NavMesh::Create(damaged).Ok());
}

// GoogleTest makes a new fixture for each test, so each one starts with its own copy of the level.
// The cache folder is a subfolder below the temporary one and does not exist at the start.
class NavMeshCacheTest : public ::testing::Test {
protected:
    std::string folder = MakeTempDir("hg-navcache") + "/navcache";
    TriangleMesh level = ReadTestMesh("dungeon.obj");
};

TEST_F(NavMeshCacheTest, ReturnsTheSameMeshWithoutBakingAgain) {
    NavMeshCache cache(folder);
    auto first = cache.LoadOrBuild(level.vertices, level.indices, {});
    ASSERT_TRUE(first.Ok());
    EXPECT_TRUE(first->baked);
    ASSERT_FALSE(first->data.bytes.empty());

    // A second cache object on the same folder remembers nothing from the first, so the data must
    // have come from disk.
    auto again = NavMeshCache(folder).LoadOrBuild(level.vertices, level.indices, {});
    ASSERT_TRUE(again.Ok());
    EXPECT_FALSE(again->baked);
    EXPECT_EQ(again->data.bytes, first->data.bytes);
    EXPECT_EQ(again->data.polygonCount, first->data.polygonCount);
    ASSERT_TRUE(NavMesh::Create(again->data).Ok());

    // A changed level or changed settings bake anew.
    NavMeshBuildSettings wider;
    // A wider agent gives another mesh from the same triangles, so the settings have to be part of
    // what the cache tells apart.
    wider.agentRadius = 0.8f;
    auto widerBake = cache.LoadOrBuild(level.vertices, level.indices, wider);
    ASSERT_TRUE(widerBake.Ok());
    EXPECT_TRUE(widerBake->baked);
    EXPECT_NE(widerBake->data.bytes, first->data.bytes);
    // Moving a single vertex must be enough to miss the cache. The settings are the defaults
    // again, so the level is the only difference.
    level.vertices[0].y += 0.5f;
    EXPECT_TRUE(cache.LoadOrBuild(level.vertices, level.indices, {})->baked);
}

// The cache must notice a bad file, bake again and replace it, without an error for the caller.
TEST_F(NavMeshCacheTest, ADamagedFileIsBakedOver) {
    NavMeshCache cache(folder);
    auto original = cache.LoadOrBuild(level.vertices, level.indices, {});
    ASSERT_TRUE(original.Ok());
    const std::string file = cache.PathFor(level.vertices, level.indices, {});
    const auto size = std::filesystem::file_size(file);

    // Three kinds of damage: half the file cut off, one bit flipped ten bytes before the end, and
    // the whole contents replaced. The flipped bit leaves the length and the beginning intact.
    const std::function<void()> damages[] = {
        [&] { std::filesystem::resize_file(file, size / 2); },
        [&] {
            std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
            const auto at = static_cast<std::streamoff>(size - 10);
            f.seekg(at);
            const char byte = static_cast<char>(f.get() ^ 0x40);
            // The read moved the position on by one, so it goes back to overwrite the same byte. A
            // file stream also needs a seek between reading and writing.
            f.seekp(at);
            f.put(byte);
        },
        [&] { std::ofstream(file, std::ios::binary | std::ios::trunc) << "not a navigation mesh"; },
    };
    for (const auto& damage : damages) {
        damage();
        auto rebaked = cache.LoadOrBuild(level.vertices, level.indices, {});
        ASSERT_TRUE(rebaked.Ok());
        EXPECT_TRUE(rebaked->baked);
        EXPECT_EQ(rebaked->data.bytes, original->data.bytes);
        // The second load finds the file repaired, which also gives the next damage a whole file
        // to start from.
        EXPECT_FALSE(cache.LoadOrBuild(level.vertices, level.indices, {})->baked);  // whole again
    }
}

}  // namespace
}  // namespace hg
