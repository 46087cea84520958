/*
 * Supplies a collider's triangles from a content file or from code, loading the file when the
 * triangles or their version are first asked for. Both getters go through LoadIfChanged, which
 * compares `mesh` with the path last tried, so assigning a new path is enough to cause a reload.
 * SetTriangles bypasses the file by emptying both paths. The version rises with each replacement,
 * letting a caller notice that a copy it built is stale.
 */
#include "platform/physics/MeshCollider.h"

#include <algorithm>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace hg {

Result<void> MeshCollider::SetTriangles(TriangleMesh next) {
    // Checked before any member changes, which is how refused triangles leave the old ones in use.
    auto valid = next.Check("MeshCollider on \"" + Owner().Name() + "\"");
    if (!valid) return valid;
    triangles = std::move(next);
    mesh.clear();
    // Both paths must be empty together; otherwise the next getter would see a difference and
    // discard the triangles just set.
    loadedPath.clear();
    ++version;
    return Success();
}

void MeshCollider::LoadIfChanged() const {
    if (mesh == loadedPath) return;
    // Recorded before the load is tried, so a failing file is not read and logged again on each
    // call.
    loadedPath = mesh;
    ++version;
    // Cleared before loading, so an emptied path or a failed load doesn't keep the previous file's
    // triangles.
    triangles = {};
    if (mesh.empty()) return;
    auto loaded = LoadObj(mesh);
    if (!loaded) {
        Log::Error("MeshCollider on \"" + Owner().Name() + "\": " + loaded.ErrorMessage());
        return;
    }
    triangles = std::move(loaded.Value());
}

const TriangleMesh& MeshCollider::Triangles() const {
    LoadIfChanged();
    return triangles;
}

uint32_t MeshCollider::TrianglesVersion() const {
    LoadIfChanged();
    return version;
}

void MeshCollider::AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
    const TriangleMesh& t = Triangles();
    const ColliderPose pose = WorldPose();
    const int base = static_cast<int>(vertices.size());
    for (Vec3 v : t.vertices) vertices.push_back(pose.position + Math::RotateVector(pose.rotation, v * pose.scale));
    for (int i : t.indices) indices.push_back(base + i);
}

void MeshCollider::AppendOutline(std::vector<LineSegment>& lines) const {
    const TriangleMesh& t = Triangles();
    std::vector<std::pair<int, int>> edges;
    edges.reserve(t.indices.size());
    for (size_t i = 0; i + 2 < t.indices.size(); i += 3) {
        for (int k = 0; k < 3; ++k) {
            const int a = t.indices[i + k];
            const int b = t.indices[i + (k + 1) % 3];
            // Smaller index first makes an edge equal to its reverse, as neighbouring triangles
            // often walk it in opposite directions.
            edges.emplace_back(std::min(a, b), std::max(a, b));
        }
    }
    // std::unique drops adjacent duplicates only, hence the sort. Two triangles sharing an edge
    // list 6 edges and draw 5 lines.
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    const ColliderPose pose = WorldPose();
    auto world = [&](int i) { return pose.position + Math::RotateVector(pose.rotation, t.vertices[i] * pose.scale); };
    for (auto [a, b] : edges) lines.push_back({world(a), world(b)});
}

void MeshCollider::Describe(TypeInfo<MeshCollider>& t) { t.base<Collider>().field("mesh", &MeshCollider::mesh); }
HG_REGISTER_TYPE(MeshCollider)

}  // namespace hg
