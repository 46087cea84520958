// The developer view's navigation lines: every edge of the navigation mesh 0.05 units
// above it, and each agent's way 0.1 units above its corners.
#include <gtest/gtest.h>

#include "SceneTestContext.h"
#include "platform/core/DebugDraw.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/BoxCollider.h"

namespace hg {
namespace {

// Compares what the developer view draws with the triangles and corners the navigation system
// itself reports, so the test needs no fixed coordinates and holds however the floor is split.
TEST(NavigationDebugLines, TheMeshEdgesAndTheAgentsWaysShowAboveTheGround) {
    SceneTestContext s;
    SceneObject& level = s.Object("Level");
    level.Add<NavMeshSurface>();
    SceneObject& floor = s.Object("Floor", &level);
    floor.GetTransform().SetPosition(Vec3(0, -0.5f, 0));
    floor.Add<BoxCollider>().size = Vec3(20, 1, 20);
    SceneObject& walker = s.Object("Walker");
    walker.GetTransform().SetPosition(Vec3(-6, 0, -6));
    NavAgent& agent = walker.Add<NavAgent>();
    // The first run lets the mesh be baked, the second lets the agent plan across it. Nothing is
    // simulated after the queries below, so the lines and the reported path describe the same
    // moment.
    s.Simulate(0.05);
    agent.SetDestination(Vec3(6, 0, 6));
    s.Simulate(0.05);

    const NavigationSystem& navigation = *NavigationSystem::Current();
    const auto triangles = navigation.DebugTriangles();
    const auto paths = navigation.DebugPaths();
    ASSERT_FALSE(triangles.empty());
    ASSERT_EQ(paths.size(), 1u);
    ASSERT_GE(paths[0].corners.size(), 2u);

    std::vector<DebugLine> lines;
    DebugDraw::Fill(s.GetEngine(), lines);
    // Finds a line drawn in the given direction with both ends lifted by the same height. The
    // small tolerance allows for float rounding; other lines in the list do no harm.
    const auto shown = [&](Vec3 from, Vec3 to, float lift) {
        for (const DebugLine& line : lines) {
            if (Math::Distance(line.from, from + Vec3(0, lift, 0)) < 1e-4f &&
                Math::Distance(line.to, to + Vec3(0, lift, 0)) < 1e-4f) {
                return true;
            }
        }
        return false;
    };
    for (const NavDebugTriangle& t : triangles) {
        EXPECT_TRUE(shown(t.a, t.b, 0.05f) && shown(t.b, t.c, 0.05f) && shown(t.c, t.a, 0.05f));
    }
    const std::vector<Vec3>& corners = paths[0].corners;
    // Written as i + 1 < size, not i < size - 1, because the size is unsigned.
    for (size_t i = 0; i + 1 < corners.size(); ++i) EXPECT_TRUE(shown(corners[i], corners[i + 1], 0.1f)) << i;
}

}  // namespace
}  // namespace hg
