/*
 * Checks collider shapes in three ways: the triangles and outlines they append, the rays that
 * physics casts at them, and the OBJ text a mesh is parsed from. The shape tests are table driven:
 * a row builds a collider on a new object, the test measures it against a hand-worked formula or
 * height, then destroys the object and runs a frame before the next row takes the same spot.
 * Geometry and raycast are checked side by side, so what is drawn and what is hit cannot drift
 * apart. The parser tests need no scene and compare results or whole error messages.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

#include "PhysicsTestSupport.h"

namespace hg {
namespace {

using ColliderShapes = PhysicsScene;

// How far `p` is outside (+) or inside (-) a capsule along `axis` through `center`.
float CapsuleDistance(Vec3 p, Vec3 center, Vec3 axis, float radius, float halfLength) {
    // Clamping picks the nearest point of the straight part, so beyond its ends the distance is to
    // an end point, which gives the round caps. This holds only for an `axis` of length 1.
    const float along = Math::Clamp(Math::Dot(p - center, axis), -halfLength, halfLength);
    return Math::Distance(p, center + axis * along) - radius;
}

struct ShapeCase {
    const char* what;
    // Adds the collider to the object and returns it. The reference is to the base class, so one
    // loop serves all the shapes.
    std::function<Collider&(SceneObject&)> make;
    // The signed distance of a point from the shape as placed below.
    std::function<float(Vec3)> distance;
    float top;  // the world height of the shape's top
};

TEST_F(ColliderShapes, TrianglesAndOutlinesLieOnTheShapeAndFaceOutward) {
    // Every shape sits on an object at (1, 2, 3), turned 90 degrees about Y (local X
    // points along world -Z) and scaled 2 along local X.
    const Vec3 at(1, 2, 3);
    // The expected sizes already include the turn and the scale. The box is 1 x 2 = 2 long on
    // local X, which lies along world Z, and its centre is 1 above y = 2 with a half height of 1,
    // so its top is at 4.
    const ShapeCase cases[] = {
        {"box",
         [](SceneObject& o) -> Collider& {
             auto& b = o.Add<BoxCollider>();
             b.size = Vec3(1, 2, 3);
             b.center = Vec3(0, 1, 0);
             return b;
         },
         [at](Vec3 p) {
             // 2 x 2 x 3 in local axes, centred 1 above the object: world X spans 3, Z spans 2.
             const Vec3 d = glm::abs(p - (at + Vec3(0, 1, 0))) - Vec3(1.5f, 1, 1);
             // Zero exactly on the faces and negative inside. Outside an edge or corner it is less
             // than the true distance, which does no harm here because the points tested should
             // lie on the surface.
             return std::max({d.x, d.y, d.z});
         },
         2 + 2.0f},
        {"sphere",
         [](SceneObject& o) -> Collider& {
             auto& s = o.Add<SphereCollider>();
             s.radius = 0.5f;
             return s;
         },
         [at](Vec3 p) { return Math::Distance(p, at) - 1.0f; },  // the largest scale rules
         2 + 1.0f},
        {"capsule along local X",
         [](SceneObject& o) -> Collider& {
             auto& c = o.Add<CapsuleCollider>();
             // The scale of 2 acts only along the capsule's own axis, so the radius stays 0.5
             // while the height becomes 6. Taking off both caps leaves 6 - 1 = 5, or 2.5 either
             // way.
             c.radius = 0.5f;
             c.height = 3;
             c.direction = CapsuleAxis::X;
             return c;
         },
         // 6 long along world Z, radius 0.5: a straight part of 5.
         [at](Vec3 p) { return CapsuleDistance(p, at, Vec3(0, 0, 1), 0.5f, 2.5f); },
         2 + 0.5f},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject& o = Object(c.what, at);
        o.GetTransform().SetEulerAngles(Vec3(0, 90, 0));
        o.GetTransform().SetLocalScale(Vec3(2, 1, 1));
        Collider& collider = c.make(o);

        // If the new indices did not count from the vertices already present, index 0 would pick
        // this far point and the distance check would fail.
        std::vector<Vec3> vertices{Vec3(99)};  // appended after what is there
        std::vector<int> indices;
        collider.AppendWorldTriangles(vertices, indices);
        // 36 indices are the 12 triangles of a box, the least any of these shapes needs.
        ASSERT_GE(indices.size(), 36u);
        for (size_t i = 0; i < indices.size(); i += 3) {
            const Vec3 a = vertices.at(indices[i]), b = vertices.at(indices[i + 1]), d = vertices.at(indices[i + 2]);
            const Vec3 middle = (a + b + d) / 3.0f;
            for (Vec3 corner : {a, b, d}) EXPECT_NEAR(c.distance(corner), 0, 1e-4f);
            // Outward: a step along the face normal from the middle leaves the shape.
            const Vec3 out = Math::Normalized(Math::Cross(b - a, d - a));
            // The two sides are compared with each other and not with zero: the middle of a flat
            // triangle on a round shape lies a little inside it, so even a step outward may end at
            // a negative distance.
            EXPECT_GT(c.distance(middle + out * 0.01f), c.distance(middle - out * 0.01f));
        }

        std::vector<LineSegment> lines;
        collider.AppendOutline(lines);
        // Without a line the loop below would pass having checked nothing.
        ASSERT_FALSE(lines.empty());
        for (const LineSegment& l : lines) {
            EXPECT_NEAR(c.distance(l.from), 0, 1e-4f);
            EXPECT_NEAR(c.distance(l.to), 0, 1e-4f);
        }

        // The shape physics uses is the same: a ray from above meets its top.
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(Vec3(at.x, 50, at.z), Vec3(0, -1, 0), hit));
        EXPECT_NEAR(hit.point.y, c.top, 1e-3f);
        // The next case stands at the same place, so this shape must be gone before its ray is
        // cast.
        SceneObject::Destroy(o);
        s.Frames(1);
    }
}

// A shape field changed while the world already has the collider: the next step
// rebuilds it. A ray straight down at `probeX` finds the top of the shape, or nothing.
struct ShapeEdit {
    const char* what;
    std::function<Collider&(SceneObject&)> make;
    std::function<void(Collider&)> edit;
    // Chosen where the edit changes the answer. A default box ends before x = 1.5, so the ray
    // misses until the size of 4 carries it out to x = 2.
    float probeX;
    std::optional<float> topBefore;  // none: the ray misses
    std::optional<float> topAfter;
};

TEST_F(ColliderShapes, AShapeFieldChangedInTheWorldTakesEffectOnTheNextStep) {
    auto capsule = [](float radius, float height) {
        // Captures by copy, since the returned function outlives this call and its parameters.
        return [=](SceneObject& o) -> Collider& {
            auto& c = o.Add<CapsuleCollider>();
            c.radius = radius;
            c.height = height;
            return c;
        };
    };
    auto box = [](SceneObject& o) -> Collider& { return o.Add<BoxCollider>(); };
    // Tops are worked out from the edited shape. A capsule of radius 2 and height 1 has no
    // straight part left and acts as a sphere, so at x = 1.5 its top is sqrt(4 - 2.25), about
    // 1.32. A trigger is not hit by the ray at all, hence the last row ends with none.
    const ShapeEdit cases[] = {
        {"box size", box, [](Collider& c) { static_cast<BoxCollider&>(c).size = Vec3(4, 1, 1); }, 1.5f, {}, 0.5f},
        {"centre", box, [](Collider& c) { c.center = Vec3(1.5f, 1, 0); }, 1.5f, {}, 1.5f},
        {"sphere radius", [](SceneObject& o) -> Collider& { return o.Add<SphereCollider>(); },
         [](Collider& c) { static_cast<SphereCollider&>(c).radius = 2; }, 0, 0.5f, 2.0f},
        {"capsule height", capsule(0.5f, 1), [](Collider& c) { static_cast<CapsuleCollider&>(c).height = 4; }, 0,
         0.5f, 2.0f},
        {"capsule radius", capsule(0.5f, 1), [](Collider& c) { static_cast<CapsuleCollider&>(c).radius = 2; }, 1.5f,
         {}, std::sqrt(4.0f - 1.5f * 1.5f)},
        {"capsule direction", capsule(0.5f, 4),
         [](Collider& c) { static_cast<CapsuleCollider&>(c).direction = CapsuleAxis::X; }, 1.0f, {}, 0.5f},
        {"made a trigger", box, [](Collider& c) { c.isTrigger = true; }, 0, 0.5f, {}},
    };
    for (const ShapeEdit& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject& o = Object("Shape", Vec3(0));
        Collider& collider = c.make(o);
        // Steps the world first, so that the edit meets a collider physics already holds and not
        // one still to be built.
        s.Simulate(0.1);
        auto top = [&]() -> std::optional<float> {
            RaycastHit hit;
            if (!Physics::Raycast(Vec3(c.probeX, 10, 0), Vec3(0, -1, 0), hit)) return std::nullopt;
            return hit.point.y;
        };
        auto expectTop = [&](std::optional<float> expected) {
            const std::optional<float> found = top();
            // A failed assertion leaves only this lambda, but that is enough to keep the reads of
            // both optionals below from touching an empty one.
            ASSERT_EQ(found.has_value(), expected.has_value());
            if (expected) {
                EXPECT_NEAR(*found, *expected, 0.05f);
            }
        };
        expectTop(c.topBefore);
        c.edit(collider);
        s.Simulate(0.05);
        expectTop(c.topAfter);
        SceneObject::Destroy(o);
        s.Frames(1);
    }
}

TEST_F(ColliderShapes, AMeshGivesItsTrianglesPlacedLikeItsObject) {
    auto& mesh = Object("Ramp", Vec3(10, 0, 0)).Add<MeshCollider>();
    mesh.GetTransform().SetLocalScale(Vec3(2));
    TriangleMesh ramp;
    // The slope is y = z, and scaling by 2 about the object keeps it so: (0, 1, 1) lands on (10,
    // 2, 2), and the ray at z = 1 meets the ramp at y = 1.
    ramp.vertices = {Vec3(0, 0, 0), Vec3(0, 1, 1), Vec3(1, 0, 0)};
    ramp.indices = {0, 1, 2};
    ASSERT_TRUE(mesh.SetTriangles(ramp).Ok());

    std::vector<Vec3> vertices;
    std::vector<int> indices;
    mesh.AppendWorldTriangles(vertices, indices);
    EXPECT_EQ(vertices, (std::vector<Vec3>{Vec3(10, 0, 0), Vec3(10, 2, 2), Vec3(12, 0, 0)}));
    EXPECT_EQ(indices, (std::vector<int>{0, 1, 2}));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(10.5f, 5, 1), Vec3(0, -1, 0), hit));
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-4f);

    TriangleMesh broken = ramp;
    // Three vertices allow indices 0 to 2. The message gives the position in the list first, then
    // the value found there: index 2 (3).
    broken.indices = {0, 1, 3};
    auto refused = mesh.SetTriangles(broken);
    ASSERT_FALSE(refused.Ok());
    EXPECT_NE(refused.ErrorMessage().find("MeshCollider on \"Ramp\": index 2 (3) is outside the 3 vertices"),
              std::string::npos)
        << refused.ErrorMessage();
    EXPECT_EQ(mesh.Triangles().TriangleCount(), 1) << "keeps what it had";
}

TEST_F(ColliderShapes, AMeshFileThatCannotBeReadLeavesTheColliderEmpty) {
    auto& mesh = s.Object("Level").Add<MeshCollider>();
    mesh.mesh = "meshes/missing.obj";
    EXPECT_EQ(mesh.Triangles().TriangleCount(), 0);
    EXPECT_FALSE(Physics::Raycast(Vec3(0, 50, 0), Vec3(0, -1, 0)));
    // Lets frames pass with the empty mesh, so the path set next has to replace a load that
    // already failed.
    s.Frames(2);
    mesh.mesh = "meshes/nav_test.obj";
    EXPECT_GT(mesh.Triangles().TriangleCount(), 0);
    s.Frames(1);
    EXPECT_TRUE(Physics::Raycast(Vec3(0, 50, 0), Vec3(0, -1, 0)));
}

TEST(ObjFiles, ABrokenFileIsRefusedNamingItsLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Corners in the text count from 1, but the range message counts from 0: corner 3 is reported
    // as index 2 (2). A corner of 0 is refused, and so is -2 when only one vertex precedes it.
    const Case cases[] = {
        {"v 0 0 0\nv 1 0 0\nf 1 2 3\n", "level.obj: index 2 (2) is outside the 2 vertices"},
        {"v 0 0 0\nv 1 zero 0\n", "level.obj:2: a vertex needs three finite numbers"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\n# fine so far\nf 1 2\n", "level.obj:5: a face needs at least three corners"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 0\n", "level.obj:4: bad face corner \"0\""},
        {"v 0 0 0\nf -2 -1 1\n", "level.obj:2: bad face corner \"-2\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto mesh = ParseObj(c.text, "level.obj");
        ASSERT_FALSE(mesh.Ok());
        EXPECT_EQ(mesh.ErrorMessage(), c.message);
    }
}

TEST(ObjFiles, PolygonsBecomeFansAndRelativeAndSlashedCornersCount) {
    // The four corners spell their vertex in different ways; only the number before the first
    // slash picks it, and -1 means the latest vertex, the fourth.
    auto mesh = ParseObj("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\no quad\nvt 0 0\nf 1/1 2/1/1 3//1 -1\n", "quad.obj");
    ASSERT_TRUE(mesh.Ok()) << mesh.ErrorMessage();
    EXPECT_EQ(mesh->vertices.size(), 4u);
    EXPECT_EQ(mesh->indices, (std::vector<int>{0, 1, 2, 0, 2, 3}));
}

}  // namespace
}  // namespace hg
