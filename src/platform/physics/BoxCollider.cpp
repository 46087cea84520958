/*
 * Turns a box's size and its object's pose into eight world corners, from which it makes both the
 * solid triangles and the wire outline. Both rely on the corner numbering, where each bit of the
 * index picks a side on one axis.
 */
#include "platform/physics/BoxCollider.h"
#include "platform/core/TypeRegistry.h"

#include <array>
#include <cmath>

namespace hg {

namespace {

// A mirrored scale still gives a positive length, and a value that is not finite counts as zero:
// size 2 at scale -3 gives 6, so a half extent of 3.
float Extent(float v) { return std::isfinite(v) ? std::abs(v) : 0.0f; }

// Corner i of the box: bit 0 picks +X, bit 1 +Y, bit 2 +Z.
std::array<Vec3, 8> Corners(const BoxCollider& box) {
    const ColliderPose pose = box.WorldPose();
    const Vec3 half = box.ScaledHalfExtents(pose.scale);
    std::array<Vec3, 8> corners;
    for (int i = 0; i < 8; ++i) {
        const Vec3 local((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z);
        corners[i] = pose.position + Math::RotateVector(pose.rotation, local);
    }
    return corners;
}

}  // namespace

Vec3 BoxCollider::ScaledHalfExtents(Vec3 scale) const {
    return Vec3(Extent(size.x * scale.x), Extent(size.y * scale.y), Extent(size.z * scale.z)) * 0.5f;
}

void BoxCollider::AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
    // The arrays may already hold other colliders' triangles, so indices are offset by the
    // vertices present before the insert.
    const int base = static_cast<int>(vertices.size());
    const auto corners = Corners(*this);
    vertices.insert(vertices.end(), corners.begin(), corners.end());
    // Each face as two triangles, each turned to face away from the middle.
    static constexpr int kFaces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                         {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    // Corners 0 and 7 differ in all three bits, so they are opposite and their midpoint is the
    // centre.
    const Vec3 middle = (corners[0] + corners[7]) * 0.5f;
    for (const auto& f : kFaces) {
        for (const auto& tri : {std::array<int, 3>{f[0], f[1], f[2]}, std::array<int, 3>{f[0], f[2], f[3]}}) {
            const Vec3 a = corners[tri[0]];
            const Vec3 b = corners[tri[1]];
            const Vec3 c = corners[tri[2]];
            // The navigation bake walks only on triangles facing up, so winding matters. On the
            // top face, corners 2, 6, 7 give a normal along +Y, away from the middle, and keep
            // their order; an inward one has its last two corners swapped.
            const bool outward = Math::Dot(Math::Cross(b - a, c - a), (a + b + c) / 3.0f - middle) >= 0;
            indices.insert(indices.end(), {base + tri[0], base + (outward ? tri[1] : tri[2]),
                                           base + (outward ? tri[2] : tri[1])});
        }
    }
}

void BoxCollider::AppendOutline(std::vector<LineSegment>& lines) const {
    const auto corners = Corners(*this);
    for (int i = 0; i < 8; ++i) {
        for (int bit : {1, 2, 4}) {
            // An edge joins corners differing in one bit and is added from the end where that bit
            // is clear, giving 12 lines with no repeats.
            if (!(i & bit)) lines.push_back({corners[i], corners[i | bit]});
        }
    }
}

void BoxCollider::Describe(TypeInfo<BoxCollider>& t) { t.base<Collider>().field("size", &BoxCollider::size); }
HG_REGISTER_TYPE(BoxCollider)

}  // namespace hg
