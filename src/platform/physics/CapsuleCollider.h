#pragma once
// A capsule: a cylinder with a half-sphere on each end, standing along one of the
// object's local axes. Upright characters use the default Y.
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"

namespace hg {

enum class CapsuleAxis { X = 0, Y = 1, Z = 2 };

class CapsuleCollider final : public Collider {
public:
    float radius = 0.5f;  // scene units, >= 0, before the object's scale
    float height = 2.0f;  // end to end, caps included; below 2 * radius it is a sphere
    CapsuleAxis direction = CapsuleAxis::Y;

    ColliderShape Shape() const override { return ColliderShape::Capsule; }
    // 0 for X, 1 for Y, 2 for Z; a direction outside the three counts as Y.
    int AxisIndex() const;
    // Scaled by the largest of the two axes across the capsule.
    float ScaledRadius(Vec3 scale) const;
    // The straight part between the two cap centres, scaled along the capsule's axis.
    float ScaledCylinderLength(Vec3 scale) const;

    void AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;
    void AppendOutline(std::vector<LineSegment>& lines) const override;

    static void Describe(TypeInfo<CapsuleCollider>& t);
};

HG_ENUM_NAMES(CapsuleAxis, {"X", 0}, {"Y", 1}, {"Z", 2})

}  // namespace hg
