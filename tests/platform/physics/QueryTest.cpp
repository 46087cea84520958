/*
 * Tests the physics queries: rays, lines, sphere casts and overlaps. The first fixture sets simple
 * shapes in a row, so expected distances can be worked out by hand from their faces. The second
 * loads a real level mesh and compares the engine's answers with a plain search over its
 * triangles, or with overlap queries at the place where a cast stopped. Queries go through static
 * functions and act on the scene of the engine that the base fixture keeps running.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "PhysicsTestSupport.h"

namespace hg {
namespace {

constexpr int kEnemyLayer = 9;
// No collider in these tests is put on this layer, so a mask of it alone must find nothing.
constexpr int kWaterLayer = 4;

// Along +Z from the origin: a trigger of mist at 2, a wall on the default layer at 5
// (front face at 4.75), an enemy on its own layer at 10 (front face at 9.5).
class Queries : public PhysicsScene {
protected:
    void SetUp() override {
        Box("Mist", Vec3(0, 0, 2), Vec3(4, 4, 1), true);
        wall = &Box("Wall", Vec3(0, 0, 5), Vec3(4, 4, 0.5f));
        Box("Enemy", Vec3(0, 0, 10), Vec3(1)).Owner().SetLayer(kEnemyLayer);
    }
    // A hit without a collider gives an empty name, which lets the tables below use "" for a miss.
    static std::string NameOf(const RaycastHit& hit) { return hit.collider ? hit.collider->Owner().Name() : ""; }

    // Points at the collider owned by the scene, for tests that ignore it or switch it off.
    BoxCollider* wall = nullptr;
};

TEST_F(Queries, ARayFindsTheNearestColliderItsMaskAllowsAndNeverATrigger) {
    struct Case {
        const char* what;
        Vec3 origin;
        float maxDistance;
        LayerMask mask;
        const char* expected;  // empty: nothing hit
        float distance;
    };
    // Distances run from the origin to the front face: 4.75 - 2 = 2.75 from inside the mist. A ray
    // that starts inside the wall does not report it and goes on to the enemy, 9.5 - 5 = 4.5.
    const Case cases[] = {
        {"everything", Vec3(0), Physics::kInfinity, LayerMask::All(), "Wall", 4.75f},
        {"enemies only", Vec3(0), Physics::kInfinity, LayerMask::OfLayer(kEnemyLayer), "Enemy", 9.5f},
        {"water only", Vec3(0), Physics::kInfinity, LayerMask::OfLayer(kWaterLayer), "", 0},
        {"too short to reach the wall", Vec3(0), 4.7f, LayerMask::All(), "", 0},
        {"just long enough", Vec3(0), 4.8f, LayerMask::All(), "Wall", 4.75f},
        {"from inside the mist", Vec3(0, 0, 2), Physics::kInfinity, LayerMask::All(), "Wall", 2.75f},
        {"from inside the wall", Vec3(0, 0, 5), Physics::kInfinity, LayerMask::All(), "Enemy", 4.5f},
        {"beside everything", Vec3(3, 0, 0), Physics::kInfinity, LayerMask::All(), "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        // The direction has length 2 on purpose: distances must still come out in world units,
        // 4.75 for the wall and not 2.375.
        const bool found = Physics::Raycast(c.origin, Vec3(0, 0, 2), hit, c.maxDistance, c.mask);
        EXPECT_EQ(found, *c.expected != '\0');
        EXPECT_EQ(NameOf(hit), c.expected);
        if (!found) continue;
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        EXPECT_NEAR(hit.point.z, c.origin.z + c.distance, 1e-4f);
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-5f);
        EXPECT_FALSE(hit.rigidbody);
    }
    // The list form gives hits nearest first and leaves the mist out, as it is a trigger.
    const auto all = Physics::RaycastAll(Vec3(0), Vec3(0, 0, 1));
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(NameOf(all[0]), "Wall");
    EXPECT_EQ(NameOf(all[1]), "Enemy");
}

TEST_F(Queries, AWallBetweenTwoPointsBlocksTheLineBetweenThem) {
    struct Case {
        Vec3 to;
        LayerMask mask;
        const char* expected;
    };
    // The line ends at its second point: z = 4 falls short of the wall's front at 4.75, while z =
    // 6 lies beyond it.
    const Case cases[] = {
        {Vec3(0, 0, 4), LayerMask::All(), ""},  // through the mist only
        {Vec3(0, 0, 6), LayerMask::All(), "Wall"},
        {Vec3(0, 0, 12), LayerMask::OfLayer(kEnemyLayer), "Enemy"},
        {Vec3(0, 0, 12), LayerMask::All(), "Wall"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to.z);
        RaycastHit hit;
        EXPECT_EQ(Physics::Linecast(Vec3(0), c.to, hit, c.mask), *c.expected != '\0');
        EXPECT_EQ(NameOf(hit), c.expected);
    }
    // The way back is blocked by the same wall, from its other face.
    RaycastHit back;
    // Coming from z = 8 the line meets the far face, 5 + 0.25 = 5.25, and the normal points back
    // towards +Z.
    ASSERT_TRUE(Physics::Linecast(Vec3(0, 0, 8), Vec3(0), back));
    EXPECT_EQ(NameOf(back), "Wall");
    EXPECT_NEAR(back.point.z, 5.25f, 1e-4f);
    EXPECT_NEAR(back.normal.z, 1.0f, 1e-5f);
}

TEST_F(Queries, ASphereCastHitsWhatItsRadiusReachesThatARayMisses) {
    // A lamp of radius 0.5 stands 1 to the side of the cast's line.
    Object("Lamp", Vec3(4, 0, 3)).Add<SphereCollider>().radius = 0.5f;
    // At x = 3 the ball of radius 0.6 reaches in to x = 2.4 and clears the wall, whose side is at
    // x = 2. The ray passes the lamp, which begins at x = 3.5.
    const Vec3 origin(3, 0, 0);
    EXPECT_FALSE(Physics::Raycast(origin, Vec3(0, 0, 1)));
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast(origin, 0.6f, Vec3(0, 0, 1), hit));
    EXPECT_EQ(NameOf(hit), "Lamp");
    // The balls touch when their centres are 1.1 apart: 1 across, sqrt(0.21) along.
    EXPECT_NEAR(hit.distance, 3 - std::sqrt(0.21f), 1e-3f);
    // The contact lies on the lamp's surface, 0.5 from its centre towards the centre of the
    // stopped ball, and the normal points the same way.
    const Vec3 centre = origin + Vec3(0, 0, hit.distance);
    const Vec3 towardCast = Math::Normalized(centre - Vec3(4, 0, 3));
    EXPECT_NEAR(Math::Distance(hit.point, Vec3(4, 0, 3) + towardCast * 0.5f), 0, 1e-3f);
    EXPECT_NEAR(Math::Dot(hit.normal, towardCast), 1, 1e-3f);

    // A sphere cast starting inside the wall passes out of it.
    ASSERT_TRUE(Physics::SphereCast(Vec3(0, 0, 5), 0.2f, Vec3(0, 0, 1), hit));
    EXPECT_EQ(NameOf(hit), "Enemy");
    // The ball stops when its front touches the enemy: 9.5 - 5 - 0.2 = 4.3.
    EXPECT_NEAR(hit.distance, 4.3f, 1e-3f);
}

TEST_F(Queries, ASphereCastPassesThroughTheCastersOwnBody) {
    // A character: a body of two solid colliders standing in front of the wall.
    SceneObject& character = Object("Character", Vec3(0, 0, 3));
    auto& capsule = character.Add<CapsuleCollider>();
    character.Add<SphereCollider>().center = Vec3(0, 0, 0.6f);
    // The rigidbody joins both colliders into one body, which is what lets the capsule stand for
    // the whole character below.
    character.Add<Rigidbody>().isKinematic = true;
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast(Vec3(0), 0.2f, Vec3(0, 0, 1), hit));
    EXPECT_EQ(NameOf(hit), "Character");
    // Only the capsule is passed, but the sphere on the same body must be skipped too, or the cast
    // would stop at it before the wall.
    ASSERT_TRUE(Physics::SphereCast(Vec3(0), 0.2f, Vec3(0, 0, 1), hit, Physics::kInfinity, LayerMask::All(), capsule));
    EXPECT_EQ(NameOf(hit), "Wall");
    // The wall's front less the ball's radius: 4.75 - 0.2 = 4.55.
    EXPECT_NEAR(hit.distance, 4.55f, 1e-3f);
    // Ignoring the wall, which is no part of the character, passes through the wall only.
    ASSERT_TRUE(Physics::SphereCast(Vec3(0, 0, 4.4f), 0.2f, Vec3(0, 0, 1), hit, Physics::kInfinity, LayerMask::All(), *wall));
    EXPECT_EQ(NameOf(hit), "Enemy");
    EXPECT_NEAR(hit.distance, 4.9f, 1e-3f);
}

TEST_F(Queries, AnOverlapFindsTheSolidCollidersTouchingTheSphere) {
    struct Case {
        Vec3 center;
        float radius;
        LayerMask mask;
        std::vector<std::string> expected;
    };
    // Around z = 7.5 a radius of 3 spans 4.5 to 10.5 and reaches both solids, while a radius of 1
    // spans 6.5 to 8.5 and falls in the gap between 5.25 and 9.5.
    const Case cases[] = {
        {Vec3(0, 0, 5), 1, LayerMask::All(), {"Wall"}},
        {Vec3(0, 0, 2), 0.2f, LayerMask::All(), {}},  // the mist is a trigger
        {Vec3(0, 0, 7.5f), 3, LayerMask::All(), {"Wall", "Enemy"}},
        {Vec3(0, 0, 7.5f), 3, LayerMask::OfLayer(kEnemyLayer), {"Enemy"}},
        {Vec3(0, 0, 7.5f), 1, LayerMask::All(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.expected));
        std::vector<std::string> names;
        for (Collider* found : Physics::OverlapSphere(c.center, c.radius, c.mask)) {
            names.push_back(found->Owner().Name());
        }
        // Comparing the lists whole checks the order as well as the names.
        EXPECT_EQ(names, c.expected);
    }
}

TEST_F(Queries, TheBufferFormsWriteTheFirstResultsThatFitAndLeaveTheRestAlone) {
    // Both queries find the wall, then the enemy.
    const std::vector<std::string> expected = {"Wall", "Enemy"};
    // With two results to find, these sizes cover no room, too little, just enough and more than
    // enough.
    for (size_t capacity : {0u, 1u, 2u, 3u}) {
        SCOPED_TRACE(capacity);
        const size_t written = std::min(capacity, expected.size());

        // Four slots keep the one after the last result inside the array, even when the span
        // offered holds three.
        std::array<RaycastHit, 4> hits{};
        const Ref<Collider> untouched(*wall);
        // Marks each slot with the wall so that a cleared or overwritten one shows. As the wall is
        // also the first real hit, the check that the distance is still 0 is needed to tell the
        // two apart.
        for (RaycastHit& h : hits) h.collider = untouched;
        const int hitCount = Physics::RaycastAll(Vec3(0, 0, -1), Vec3(0, 0, 1), std::span(hits).first(capacity));
        ASSERT_EQ(hitCount, static_cast<int>(written));
        const auto all = Physics::RaycastAll(Vec3(0, 0, -1), Vec3(0, 0, 1));
        for (size_t i = 0; i < written; ++i) {
            EXPECT_EQ(NameOf(hits[i]), expected[i]);
            EXPECT_FLOAT_EQ(hits[i].distance, all[i].distance);
        }
        EXPECT_EQ(hits[written].collider, untouched);
        EXPECT_EQ(hits[written].distance, 0);

        std::array<Collider*, 4> found{};
        const int foundCount = Physics::OverlapSphere(Vec3(0, 0, 7.5f), 3, std::span(found).first(capacity));
        ASSERT_EQ(foundCount, static_cast<int>(written));
        for (size_t i = 0; i < written; ++i) EXPECT_EQ(found[i]->Owner().Name(), expected[i]);
        // The array began as nulls, so a null here means nothing was written past the count
        // returned.
        EXPECT_EQ(found[written], nullptr);
    }
}

TEST_F(Queries, SeeCollidersAddedMovedAndSwitchedOffByTheGame) {
    Box("Door", Vec3(0, 0, 1), Vec3(4, 4, 0.2f));
    RaycastHit hit;
    // No frame has run since the door was made, so the query must see a new collider at once.
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit));
    EXPECT_EQ(NameOf(hit), "Door");

    SceneObject::Find("Door")->GetTransform().SetPosition(Vec3(0, 10, 1));
    // The door was moved through its transform, and frames run before the next ray. Switching
    // colliders off, further down, is checked with no frame between.
    s.Frames(2);
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit));
    EXPECT_EQ(NameOf(hit), "Wall");

    wall->SetEnabled(false);
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit));
    EXPECT_EQ(NameOf(hit), "Enemy");
    // The order matters: with its object inactive, enabling the collider again must not bring the
    // wall back.
    wall->Owner().SetActive(false);
    wall->SetEnabled(true);
    EXPECT_EQ(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit, Physics::kInfinity), true);
    EXPECT_EQ(NameOf(hit), "Enemy");
}

// Whatever order the colliders were made in (and so the order the broadphase offers
// them), the ray stops at the nearest along it, a ball and a box alike.
TEST_F(Queries, ARayThroughARowOfCollidersStopsAtTheNearestWhateverTheOrderTheyWereMade) {
    struct Case {
        const char* what;
        std::vector<float> made;  // x of each collider, in the order they are made
        Vec3 origin;
        Vec3 direction;
        const char* expected;
        float distance;
    };
    // The row stands at y = 20, clear of the fixture's own shapes. Boxes and balls both reach 0.5
    // from their centres, so the one at 3 is met at 2.5 from x = 0, and the one at 9 at 12 - 9.5 =
    // 2.5 from the other side. In the slanting case the one at 3 is a ball, met about 0.15 off its
    // centre line, hence 3 - sqrt(0.25 - 0.0225), about 2.52.
    const Case cases[] = {
        {"far ones first, looking along +x", {9, 7, 5, 3}, Vec3(0, 20, 0), Vec3(1, 0, 0), "At3", 2.5f},
        {"near ones first, looking along +x", {3, 5, 7, 9}, Vec3(0, 20, 0), Vec3(1, 0, 0), "At3", 2.5f},
        {"mixed, looking back along -x", {5, 9, 3, 7}, Vec3(12, 20, 0), Vec3(-1, 0, 0), "At9", 2.5f},
        {"mixed, from between them", {9, 3, 7, 5}, Vec3(6, 20, 0), Vec3(1, 0, 0), "At7", 0.5f},
        {"slanting through them", {7, 3, 9, 5}, Vec3(0, 20, -0.2f), Vec3(1, 0, 0.02f), "At3", 2.52f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<SceneObject*> made;
        for (size_t i = 0; i < c.made.size(); ++i) {
            const std::string name = "At" + std::to_string(static_cast<int>(c.made[i]));
            const Vec3 at(c.made[i], 20, 0);
            // Every other one a ball with a body, the rest boxes.
            if (i % 2 == 0) {
                made.push_back(&Box(name, at, Vec3(1)).Owner());
            } else {
                made.push_back(&Ball(name, at).Owner());
            }
        }
        s.Frames(1);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(c.origin, c.direction, hit, 20));
        EXPECT_EQ(NameOf(hit), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 0.02f);
        // Cases reuse the same names and places, so the row is destroyed and a frame run before
        // the next is built.
        for (SceneObject* o : made) SceneObject::Destroy(*o);
        s.Frames(1);
    }
}

// ---- Real level geometry --------------------------------------------------------------

// The distance along a unit ray to the nearest triangle, by testing every one.
std::optional<float> NearestTriangle(const TriangleMesh& mesh, Vec3 origin, Vec3 direction, float maxDistance) {
    // Uses the Möller-Trumbore test, which solves origin + d * direction = a + u * e1 + v * e2 for
    // each triangle. With a = (0, 0, 5), e1 = (1, 0, 0), e2 = (0, 1, 0) and a ray from (0.25,
    // 0.25, 0) along +Z, det is -1, u and v are 0.25, and d is 5. The result stays empty when no
    // triangle is met.
    std::optional<float> best;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const Vec3 a = mesh.vertices[mesh.indices[i]];
        const Vec3 e1 = mesh.vertices[mesh.indices[i + 1]] - a;
        const Vec3 e2 = mesh.vertices[mesh.indices[i + 2]] - a;
        const Vec3 p = Math::Cross(direction, e2);
        const float det = Math::Dot(e1, p);
        // A determinant near zero means the ray runs parallel to the triangle or the triangle has
        // no area, and dividing by it would give nonsense. Its sign is not looked at, so both
        // sides of a triangle count.
        if (std::abs(det) < 1e-12f) continue;
        const Vec3 t = origin - a;
        const float u = Math::Dot(t, p) / det;
        if (u < 0 || u > 1) continue;
        const Vec3 q = Math::Cross(t, e1);
        const float v = Math::Dot(direction, q) / det;
        // Together with the test on u, this keeps only points inside the triangle; u + v above 1
        // lies past the edge opposite a.
        if (v < 0 || u + v > 1) continue;
        const float d = Math::Dot(e2, q) / det;
        // Zero or negative d lies at or behind the origin. d is a distance only because the
        // direction has length 1.
        if (d > 0 && d <= maxDistance && (!best || d < *best)) best = d;
    }
    return best;
}

class Dungeon : public PhysicsScene {
protected:
    void SetUp() override {
        auto& collider = s.Object("Dungeon").Add<MeshCollider>();
        collider.mesh = "meshes/dungeon.obj";
        // A fatal failure here keeps the test body from running, so the rays are not compared
        // against a level that loaded with a different number of triangles.
        ASSERT_EQ(collider.Triangles().TriangleCount(), 10133);
        mesh = ReadTestMesh("dungeon.obj");
    }
    // A seeded spread of points over the level's bounds and directions.
    template <class Call>
    void ForSpreadOfRays(int count, Call call) {
        // The fixed seed repeats the same rays on each run of a build, so a failing one can be
        // found again.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> x(-25, 49), y(0, 40), z(0, 9), unit(-1, 1);
        for (int i = 0; i < count; ++i) {
            const Vec3 origin(x(random), y(random), z(random));
            const Vec3 direction = Math::Normalized(Vec3(unit(random), unit(random), unit(random)));
            call(origin, direction);
        }
    }

    // The reference triangles, read apart from the collider's own, for the plain search.
    TriangleMesh mesh;
};

TEST_F(Dungeon, RaysStopAtTheNearestTriangleOfTheLevel) {
    int hits = 0;
    ForSpreadOfRays(300, [&](Vec3 origin, Vec3 direction) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<float>{origin.x, origin.y, origin.z}));
        const auto expected = NearestTriangle(mesh, origin, direction, 60);
        RaycastHit hit;
        const bool found = Physics::Raycast(origin, direction, hit, 60);
        // Inside the lambda a failed assertion ends only this ray's check; the loop goes on to the
        // others.
        ASSERT_EQ(found, expected.has_value());
        if (!found) return;
        ++hits;
        // The tolerance grows with distance: 0.001 up to one unit away, 0.05 at 50.
        EXPECT_NEAR(hit.distance, *expected, 1e-3f * std::max(1.0f, *expected));
        EXPECT_LT(Math::Dot(hit.normal, direction), 0) << "the normal faces the ray";
        EXPECT_NEAR(Math::Distance(hit.point, origin + direction * hit.distance), 0, 1e-3f);
    });
    // Rays that miss on both sides agree as well, so without this the test could pass with nothing
    // hit.
    EXPECT_GT(hits, 50) << "many rays meet the level";
}

TEST_F(Dungeon, ASphereCastStopsBeforeTheLevelAndNoLaterThanItsCentreRay) {
    constexpr float kRadius = 0.3f;
    int hits = 0;
    ForSpreadOfRays(200, [&](Vec3 origin, Vec3 direction) {
        if (!Physics::OverlapSphere(origin, kRadius).empty()) return;  // starts in a wall
        RaycastHit hit;
        if (!Physics::SphereCast(origin, kRadius, direction, hit, 60)) return;
        ++hits;
        const auto centre = NearestTriangle(mesh, origin, direction, 60);
        // The ball touches a surface no later than its centre would reach it, and may graze
        // something beside the line earlier, so the ray gives an upper bound only. When the centre
        // ray misses, there is no bound to check.
        if (centre) {
            EXPECT_LE(hit.distance, *centre + 1e-3f);
        }
        // Just short of the hit the ball is still clear of the level; at it, it touches.
        EXPECT_TRUE(Physics::OverlapSphere(origin + direction * (hit.distance - 0.01f), kRadius).empty());
        // The radius is widened by 0.01 so that rounding in the hit distance cannot turn a bare
        // touch into a miss.
        EXPECT_FALSE(Physics::OverlapSphere(origin + direction * hit.distance, kRadius + 0.01f).empty());
    });
    // Casts that start in a wall or hit nothing return early, so this makes sure enough were
    // really checked.
    EXPECT_GT(hits, 50);
}

}  // namespace
}  // namespace hg
