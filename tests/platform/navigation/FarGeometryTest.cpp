// Level geometry far from the origin is refused by the bake, the running scene and the
// validator alike, naming what lies too far.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

#include "NavTestMeshes.h"
#include "SceneTestContext.h"
#include "TempContent.h"
#include "platform/assets/ContentChecks.h"
#include "platform/core/Log.h"
#include "platform/core/Scenes.h"
#include "platform/navigation/NavMeshBuilder.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/BoxCollider.h"

namespace hg {
namespace {

using ::testing::HasSubstr;

struct Far {
    const char* what;
    Vec3 offset;
};
const float kInfinity = std::numeric_limits<float>::infinity();
// The offsets go along different axes and in both directions, so a check of one axis or one sign
// is not enough. The last one needs care: every ordered comparison with a NaN is false, so a plain
// "greater than the limit" would let it through.
const Far kFar[] = {
    {"ground sunk to z = -1e10", {0, 0, -1e10f}},
    {"ground raised to y = 1e10", {0, 1e10f, 0}},
    {"just past the largest coordinate", {kLargestWorldCoordinate + 100, 0, 0}},
    {"an infinite coordinate", {0, 0, kInfinity}},
    {"a coordinate that is not a number", {std::nanf(""), 0, 0}},
};

TEST(FarGeometry, TheBakeRefusesPointsBeyondTheLargestCoordinateAndBakesNearIt) {
    for (const Far& far : kFar) {
        TriangleMesh level = FloorWithWall();
        for (Vec3& v : level.vertices) v += far.offset;
        auto built = NavMeshBuilder::Build(level.vertices, level.indices, {});
        // Has to stop the test when the bake succeeds, because ErrorMessage on a successful Result
        // ends the whole program.
        ASSERT_FALSE(built.Ok()) << far.what;
        EXPECT_THAT(built.ErrorMessage(), HasSubstr("lies beyond")) << far.what;
    }
    TriangleMesh edge = FloorWithWall();
    // Stays 100 units inside the limit on two axes, one positive and one negative, which leaves
    // room for the level's own extent.
    for (Vec3& v : edge.vertices) v += Vec3(kLargestWorldCoordinate - 100, 0, -kLargestWorldCoordinate + 100);
    auto built = NavMeshBuilder::Build(edge.vertices, edge.indices, {});
    // The message is evaluated only when the check fails, so ErrorMessage is not called on a
    // successful Result.
    ASSERT_TRUE(built.Ok()) << built.ErrorMessage();
    EXPECT_GT(built->polygonCount, 0);
}

// Reads a whole file as it is, without newline conversion. A file that cannot be opened gives an
// empty string, which then fails the search for the expected text.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FarGeometry, ASceneBakesNothingAndTheLogNamesTheFarObject) {
    for (const Far& far : kFar) {
        SceneTestContext s;
        // Opened before the simulation, so that the refusal logged during the bake reaches the
        // file read below.
        Log::OpenFile(s.DataDir());
        SceneObject& level = s.Object("Level");
        level.Add<NavMeshSurface>();
        SceneObject& near = s.Object("Floor", &level);
        // This floor could be baked by itself. It is here to show that one far object keeps the
        // whole surface from being baked, not just its own part.
        near.Add<BoxCollider>().size = Vec3(20, 1, 20);
        SceneObject& ground = s.Object("SunkenGround", &level);
        ground.GetTransform().SetPosition(far.offset);
        ground.Add<BoxCollider>().size = Vec3(20, 1, 20);
        s.Simulate(0.05);
        EXPECT_EQ(NavigationSystem::Current()->Mesh(), nullptr) << far.what;
        EXPECT_THAT(ReadText(s.DataDir() + "/hearthguard.log"), HasSubstr("object \"SunkenGround\": a point at"))
            << far.what;
    }
}

// A scene whose surface "Level" bakes a ground sunk far away, and a far collider no surface bakes.
void WriteFarScene(TempContent& content) {
    content.Write("build.json", R"({ "scenes": ["scenes/far.json"] })");
    content.Write("scenes/far.json", R"({ "name": "Far", "objects": [
        { "name": "Level", "components": [ { "type": "NavMeshSurface" } ], "children": [
            { "name": "Floor", "components": [ { "type": "BoxCollider", "size": [20, 1, 20] } ] },
            { "name": "SunkenGround", "position": [0, 0, -1e10],
              "components": [ { "type": "BoxCollider", "size": [20, 1, 20] } ] } ] },
        { "name": "Beacon", "position": [0, 0, -1e10], "components": [ { "type": "BoxCollider" } ] } ] })");
}

TEST(FarGeometry, ALoadedSceneThatBakesNothingNamesItsFile) {
    // Declared before the scene context, so it is destroyed after it.
    TempContent content;
    WriteFarScene(content);
    SceneTestContext s(content.Options());
    s.UseContentScenes();
    ::testing::internal::CaptureStderr();
    // Index 0 is the only entry in the scene list of build.json.
    ASSERT_TRUE(Scenes::LoadNow(0).Ok());
    // No frame runs between the load and this line, so the refusal has to be logged during LoadNow
    // itself.
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(NavigationSystem::Current()->Mesh(), nullptr);
    EXPECT_THAT(log, HasSubstr("navigation mesh of surface \"Level\" in " + content.root + "/scenes/far.json not baked: "));
    EXPECT_THAT(log, HasSubstr("object \"SunkenGround\""));
}

// The scene is not loaded here: the validator has to find the problem in the content files by
// itself.
TEST(FarGeometry, TheValidatorNamesAFarColliderThatASurfaceBakes) {
    TempContent content;
    WriteFarScene(content);
    SceneTestContext s(content.Options());
    std::vector<std::string> problems;
    EXPECT_FALSE(ValidateContent(problems).Ok());
    std::vector<std::string> far;
    // Keeps only the problems about distance, so other complaints about this small content do not
    // disturb the count.
    for (const std::string& p : problems) {
        if (p.find("lies beyond") != std::string::npos) far.push_back(p);
    }
    // One, not two: "SunkenGround" is reported and "Beacon" is not.
    ASSERT_EQ(far.size(), 1u) << "only colliders a surface bakes are its concern";
    EXPECT_THAT(far[0], HasSubstr("scenes/far.json"));
    EXPECT_THAT(far[0], HasSubstr("object \"SunkenGround\""));
}

}  // namespace
}  // namespace hg
