#pragma once
// A static triangle mesh for level geometry: the triangles of a Wavefront .obj content
// file, or triangles given in code. It never moves with a rigidbody's simulation: on a
// body it follows the body's object like a trigger does, but only kinematic bodies
// should carry one. Triangles are hit from both sides.
#include <cstdint>
#include <string>

#include "platform/core/Result.h"
#include "platform/physics/Collider.h"
#include "platform/physics/TriangleMesh.h"

namespace hg {

class MeshCollider final : public Collider {
public:
    // A .obj content path ("meshes/dungeon.obj"), read on first use; a missing or broken
    // file is logged once and leaves the collider empty. Empty for triangles set in code.
    std::string mesh;

    ColliderShape Shape() const override { return ColliderShape::Mesh; }

    // Uses these triangles (in the object's local frame) from now on and clears `mesh`.
    // Bad triangles are refused with a message and the collider keeps what it had.
    Result<void> SetTriangles(TriangleMesh triangles);
    // The triangles in use, in the object's local frame, before its scale.
    const TriangleMesh& Triangles() const;
    // Counts every change of the triangles in use.
    uint32_t TrianglesVersion() const;

    void AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;
    void AppendOutline(std::vector<LineSegment>& lines) const override;

    static void Describe(TypeInfo<MeshCollider>& t);

private:
    void LoadIfChanged() const;

    mutable TriangleMesh triangles;
    mutable std::string loadedPath;  // the `mesh` the triangles came from
    mutable uint32_t version = 0;
};

}  // namespace hg
