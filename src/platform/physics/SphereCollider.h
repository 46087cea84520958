#pragma once
// A sphere. Under a non-uniform scale it stays round, sized by the largest axis.
#include "platform/physics/Collider.h"

namespace hg {

class SphereCollider final : public Collider {
public:
    float radius = 0.5f;  // scene units, >= 0, before the object's scale

    ColliderShape Shape() const override { return ColliderShape::Sphere; }
    float ScaledRadius(Vec3 scale) const;

    void AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;
    void AppendOutline(std::vector<LineSegment>& lines) const override;

    static void Describe(TypeInfo<SphereCollider>& t);
};

}  // namespace hg
