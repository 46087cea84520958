// The developer view's navigation mesh (blue-green, just above the ground) and the
// agents' paths (orange, above the mesh), from the running engine's navigation.
#include <utility>

#include "platform/core/DebugDraw.h"
#include "platform/core/Engine.h"
#include "platform/navigation/NavigationSystem.h"

namespace hg {

namespace {
void AddNavigationLines(Engine& engine, std::vector<DebugLine>& lines) {
    const NavigationSystem* navigation = engine.Get<NavigationSystem>();
    if (!navigation) return;
    const Color meshColor{0.2f, 0.8f, 1, 0.6f}, pathColor{1, 0.5f, 0.1f, 1};
    const Vec3 lift(0, 0.05f, 0);
    for (const NavDebugTriangle& t : navigation->DebugTriangles()) {
        for (const auto& [a, b] : {std::pair{t.a, t.b}, std::pair{t.b, t.c}, std::pair{t.c, t.a}}) {
            lines.push_back({a + lift, b + lift, meshColor});
        }
    }
    for (const NavDebugPath& path : navigation->DebugPaths()) {
        for (size_t i = 0; i + 1 < path.corners.size(); ++i) {
            lines.push_back({path.corners[i] + lift * 2.0f, path.corners[i + 1] + lift * 2.0f, pathColor});
        }
    }
}
}  // namespace

HG_REGISTER_DEBUG_LINES(NavigationLines, AddNavigationLines)

}  // namespace hg
