#pragma once
// NavMesh: a baked navigation mesh and the questions asked of it. Points are in
// scene units; a point is taken onto the mesh when the mesh passes within a few
// units of it. Queries are not safe to run from several threads at once.
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Result.h"
#include "platform/navigation/NavMeshBuilder.h"

namespace hg {

enum class NavPathStatus {
    None = 0,      // no destination
    Pending = 1,   // still planning; the agent walks the part found so far
    Complete = 2,  // the path ends at the destination
    Partial = 3,   // the destination cannot be reached; the path ends as close to it as the mesh allows
};

struct NavPath {
    NavPathStatus status = NavPathStatus::None;
    std::vector<Vec3> corners;  // start, each turn, end; empty without a path
    float Length() const;       // along the corners
};

struct NavRaycastHit {
    bool blocked = false;  // the edge of walkable space stops the line before `to`
    Vec3 point{0};         // where the line stops (at `to` when not blocked), on the mesh
    Vec3 normal{0};        // the blocking edge's normal, across the ground; zero when not blocked
    float distance = 0;    // from `from` to `point`, across the ground
};

struct NavDebugTriangle {
    Vec3 a{0}, b{0}, c{0};
};

class NavMesh {
public:
    // A mesh from baked data; damaged data gives an error.
    static Result<std::unique_ptr<NavMesh>> Create(const NavMeshData& data);
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    const NavMeshBuildSettings& Settings() const;
    int PolygonCount() const;

    // The closest point of the mesh within `maxDistance` of `point` on every axis, or none.
    std::optional<Vec3> NearestPoint(Vec3 point, float maxDistance = 4) const;
    // The shortest walk from near `from` to near `to`. Without mesh near `from` there is
    // no path (status None); without mesh near `to`, or with no way there, it is Partial.
    NavPath FindPath(Vec3 from, Vec3 to) const;
    // Walks a straight line across the mesh from near `from` toward `to`.
    NavRaycastHit Raycast(Vec3 from, Vec3 to) const;
    // Every triangle of the walkable surface, for debug drawing.
    std::vector<NavDebugTriangle> DebugTriangles() const;

    struct Impl;  // Detour lives here, in the .cpp files of this module
    Impl& Internals() const { return *impl; }

private:
    explicit NavMesh(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl;
};

}  // namespace hg
