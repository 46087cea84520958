/*
 * Carries the agent and grid settings of a navigation bake on a scene object and tells the running
 * NavigationSystem when a surface comes or goes. The notice only sets a flag there, so several
 * surfaces toggled before one physics step cost a single bake.
 */
#include "platform/navigation/NavMeshSurface.h"

#include "platform/core/TypeRegistry.h"
#include "platform/navigation/NavigationSystem.h"

namespace hg {

// Region, edge and detail settings keep the NavMeshBuildSettings defaults, since a surface has no
// fields for them.
NavMeshBuildSettings NavMeshSurface::Settings() const {
    NavMeshBuildSettings s;
    s.agentRadius = agentRadius;
    s.agentHeight = agentHeight;
    s.agentMaxClimb = agentMaxClimb;
    s.agentMaxSlope = agentMaxSlope;
    s.cellSize = cellSize;
    s.cellHeight = cellHeight;
    return s;
}

void NavMeshSurface::OnEnable() {
    if (auto* nav = NavigationSystem::Current()) nav->SurfacesChanged();
}

void NavMeshSurface::OnDisable() {
    if (auto* nav = NavigationSystem::Current()) nav->SurfacesChanged();
}

void NavMeshSurface::Describe(TypeInfo<NavMeshSurface>& t) {
    t.base<Behaviour>()
        .field("agentRadius", &NavMeshSurface::agentRadius)
        .field("agentHeight", &NavMeshSurface::agentHeight)
        .field("agentMaxClimb", &NavMeshSurface::agentMaxClimb)
        .field("agentMaxSlope", &NavMeshSurface::agentMaxSlope)
        .field("cellSize", &NavMeshSurface::cellSize)
        .field("cellHeight", &NavMeshSurface::cellHeight);
}
HG_REGISTER_TYPE(NavMeshSurface)

}  // namespace hg
