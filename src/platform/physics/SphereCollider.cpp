/*
 * Sizes a sphere from its radius and world scale, and passes that size with the current world pose
 * to the shared helpers for round shapes.
 */
#include "platform/physics/SphereCollider.h"
#include "platform/core/TypeRegistry.h"

#include <algorithm>
#include <cmath>

namespace hg {

// Signs are dropped, so mirrored scales work: radius 0.5 under scale (1, -3, 2) gives 1.5.
float SphereCollider::ScaledRadius(Vec3 scale) const {
    const float largest = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    const float r = std::abs(radius) * largest;
    // An infinite or NaN product becomes a zero radius.
    return std::isfinite(r) ? r : 0.0f;
}

void SphereCollider::AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
    const ColliderPose pose = WorldPose();
    detail::AppendRoundTriangles(pose.position, pose.rotation, 1, ScaledRadius(pose.scale), 0, vertices, indices);
}

void SphereCollider::AppendOutline(std::vector<LineSegment>& lines) const {
    const ColliderPose pose = WorldPose();
    detail::AppendRoundOutline(pose.position, pose.rotation, 1, ScaledRadius(pose.scale), 0, lines);
}

void SphereCollider::Describe(TypeInfo<SphereCollider>& t) {
    t.base<Collider>().field("radius", &SphereCollider::radius);
}
HG_REGISTER_TYPE(SphereCollider)

}  // namespace hg
