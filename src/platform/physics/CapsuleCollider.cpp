/*
 * Turns a capsule's radius, height and direction into scaled dimensions and passes them to the
 * shared round-shape builders. Both Append methods take one world pose, scale the radius and the
 * straight part from it, and hand over half of that straight part. Radius and length are forced to
 * be finite and non-negative, so the builders need no checks of their own for these.
 */
#include "platform/physics/CapsuleCollider.h"
#include "platform/core/TypeRegistry.h"

#include <algorithm>
#include <cmath>

namespace hg {

namespace {
float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }
}  // namespace

int CapsuleCollider::AxisIndex() const {
    const int axis = static_cast<int>(direction);
    return axis >= 0 && axis <= 2 ? axis : 1;
}

float CapsuleCollider::ScaledRadius(Vec3 scale) const {
    const int axis = AxisIndex();
    // For Y these are Z and X: scale (3, 1, 2) with radius 0.5 gives 1.5.
    const float across = std::max(std::abs(scale[(axis + 1) % 3]), std::abs(scale[(axis + 2) % 3]));
    return Finite(std::abs(radius) * across);
}

float CapsuleCollider::ScaledCylinderLength(Vec3 scale) const {
    // The caps take their scaled radius from each end. Height 2 and radius 0.5 leave 1 at unit
    // scale; at scale (3, 1, 1) the result is 2 - 3 = -1, clamped to 0, a sphere.
    const float length = std::abs(height * scale[AxisIndex()]) - 2.0f * ScaledRadius(scale);
    return std::max(0.0f, Finite(length));
}

void CapsuleCollider::AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
    const ColliderPose pose = WorldPose();
    detail::AppendRoundTriangles(pose.position, pose.rotation, AxisIndex(), ScaledRadius(pose.scale),
                                 ScaledCylinderLength(pose.scale) / 2, vertices, indices);
}

void CapsuleCollider::AppendOutline(std::vector<LineSegment>& lines) const {
    const ColliderPose pose = WorldPose();
    detail::AppendRoundOutline(pose.position, pose.rotation, AxisIndex(), ScaledRadius(pose.scale),
                               ScaledCylinderLength(pose.scale) / 2, lines);
}

void CapsuleCollider::Describe(TypeInfo<CapsuleCollider>& t) {
    t.base<Collider>()
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
}
HG_REGISTER_TYPE(CapsuleCollider)

}  // namespace hg
