/*
 * Keeps a collider's place in the physics world in step with its enabled state, works out its
 * world pose, and builds the triangles and outlines that round shapes share. OnEnable adds the
 * collider to the current world and OnDisable removes it, with the destructor covering one that
 * still holds a slot. The pose is read from the Transform on each call, so nothing here caches it.
 * The two builders append to the caller's arrays and treat a sphere as a capsule whose half length
 * is 0.
 */
#include "platform/physics/Collider.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/core/TypeRegistry.h"

namespace hg {

namespace {

constexpr int kAround = 16;  // segments around a round shape
constexpr int kBands = 4;    // bands of latitude per half-sphere
constexpr float kTau = 2.0f * Math::kPi;

Vec3 AxisVector(int axis) {
    Vec3 v(0);
    v[axis] = 1;
    return v;
}

// Flips triangles that face toward the shape's core: the segment of `axis` through
// `center`, `halfLength` to each side.
void OrientOutward(Vec3 center, Vec3 axis, float halfLength, const std::vector<Vec3>& vertices,
                   std::vector<int>& indices, size_t firstIndex) {
    // Starting at `firstIndex` leaves triangles that other shapes appended earlier untouched.
    for (size_t i = firstIndex; i + 2 < indices.size(); i += 3) {
        const Vec3 a = vertices[indices[i]];
        const Vec3 b = vertices[indices[i + 1]];
        const Vec3 c = vertices[indices[i + 2]];
        const Vec3 middle = (a + b + c) / 3.0f;
        // The nearest point of the core segment to the triangle's middle. Beside the straight part
        // it lies level with the triangle; on a cap it is that cap's centre. Measuring from
        // `center` alone would misjudge the facing on long capsules.
        const Vec3 core = center + axis * Math::Clamp(Math::Dot(middle - center, axis), -halfLength, halfLength);
        // Swapping two corners reverses the winding, and with it the cross product, without moving
        // a vertex.
        if (Math::Dot(Math::Cross(b - a, c - a), middle - core) < 0) std::swap(indices[i + 1], indices[i + 2]);
    }
}

}  // namespace

Rigidbody* Collider::AttachedRigidbody() const { return Owner().GetInParent<Rigidbody>(); }

int Collider::Layer() const { return Owner().Layer(); }

ColliderPose Collider::WorldPose() const {
    const Transform& t = GetTransform();
    ColliderPose pose;
    pose.rotation = t.Rotation();
    pose.scale = t.LossyScale();
    // The offset is scaled in the local frame before it is rotated, matching how the object's own
    // points are placed. A center of (0, 1, 0) under scale (1, 2, 1) moves the shape 2 units along
    // the object's rotated Y.
    pose.position = t.Position() + Math::RotateVector(pose.rotation, center * pose.scale);
    return pose;
}

void Collider::OnEnable() {
    // Without a running world, enabling does nothing here.
    if (auto* world = PhysicsWorld::Current()) world->Add(*this);
}

void Collider::OnDisable() {
    if (auto* world = PhysicsWorld::Current()) world->Remove(*this);
}

Collider::~Collider() {
    // A negative slot means the collider holds no entry, so the world need not be looked up.
    if (slot < 0) return;
    if (auto* world = PhysicsWorld::Current()) world->Remove(*this);
}

void Collider::Describe(TypeInfo<Collider>& t) {
    t.base<Behaviour>().field("center", &Collider::center).field("isTrigger", &Collider::isTrigger)
        .field("meetsTriggers", &Collider::meetsTriggers)
        .field("contactLayers", &Collider::contactLayers);
}
HG_REGISTER_TYPE(Collider)

void detail::AppendRoundTriangles(Vec3 center, Quat rotation, int axis, float radius, float halfLength,
                                  std::vector<Vec3>& vertices, std::vector<int>& indices) {
    // The three vectors are the cyclic order starting at `axis`, so u x v = up whichever axis is
    // chosen; for Y, u is Z and v is X.
    const Vec3 up = AxisVector(axis);
    const Vec3 u = AxisVector((axis + 1) % 3);
    const Vec3 v = AxisVector((axis + 2) % 3);
    // Indices are absolute positions in `vertices`, which may already hold other shapes, so both
    // starting sizes are taken before anything is appended.
    const int base = static_cast<int>(vertices.size());
    const size_t firstIndex = indices.size();
    auto place = [&](Vec3 local) { vertices.push_back(center + Math::RotateVector(rotation, local)); };

    // Rings from the bottom pole to the top one; a capsule has two equators.
    place(-up * (radius + halfLength));
    int rings = 0;
    // The poles are single vertices placed outside this loop, so the bands run from -3 to 3: seven
    // latitudes, 22.5 degrees apart.
    for (int band = -kBands + 1; band < kBands; ++band) {
        // The equator is doubled when there is a straight part: the first copy closes the lower
        // cap, the second opens the upper one, and the strip between them is the cylinder. A
        // capsule gets 8 rings, a sphere 7.
        const int copies = band == 0 && halfLength > 0 ? 2 : 1;
        for (int copy = 0; copy < copies; ++copy) {
            const float latitude = static_cast<float>(band) / kBands * (Math::kPi / 2);
            const float shift = band < 0 || (band == 0 && copy == 0) ? -halfLength : halfLength;
            const float across = radius * std::cos(latitude);
            for (int k = 0; k < kAround; ++k) {
                const float angle = kTau * static_cast<float>(k) / kAround;
                place(u * (across * std::cos(angle)) + v * (across * std::sin(angle)) +
                      up * (radius * std::sin(latitude) + shift));
            }
            ++rings;
        }
    }
    place(up * (radius + halfLength));
    // One bottom pole and the rings come first: with 8 rings of 16 the top pole is base + 129, and
    // the shape has 130 vertices.
    const int top = base + 1 + rings * kAround;

    // The wrap on `k` joins the last segment back to the first: k = 16 gives the same vertex as k
    // = 0.
    auto ring = [&](int r, int k) { return base + 1 + r * kAround + (k % kAround); };
    for (int k = 0; k < kAround; ++k) {
        indices.insert(indices.end(), {base, ring(0, k), ring(0, k + 1)});
        for (int r = 0; r + 1 < rings; ++r) {
            indices.insert(indices.end(), {ring(r, k), ring(r + 1, k), ring(r + 1, k + 1)});
            indices.insert(indices.end(), {ring(r, k), ring(r + 1, k + 1), ring(r, k + 1)});
        }
        indices.insert(indices.end(), {ring(rings - 1, k), top, ring(rings - 1, k + 1)});
    }
    // The triangles above wind inward as listed, so this pass is what makes them face out. The
    // axis must be rotated first because the vertices are already in world space.
    OrientOutward(center, Math::RotateVector(rotation, up), halfLength, vertices, indices, firstIndex);
}

void detail::AppendRoundOutline(Vec3 center, Quat rotation, int axis, float radius, float halfLength,
                                std::vector<LineSegment>& lines) {
    const Vec3 up = AxisVector(axis);
    const Vec3 u = AxisVector((axis + 1) % 3);
    const Vec3 v = AxisVector((axis + 2) % 3);
    auto world = [&](Vec3 local) { return center + Math::RotateVector(rotation, local); };
    // An arc around `middle` from angle `from` to `to` in the plane of `x` and `y`.
    auto arc = [&](Vec3 middle, Vec3 x, Vec3 y, float from, float to) {
        // Scales the segment count with the angle: a full circle gets 16 and a half circle 8, with
        // at least one.
        const int steps = std::max(1, static_cast<int>(std::ceil(kAround * (to - from) / kTau)));
        Vec3 previous = world(middle + radius * (x * std::cos(from) + y * std::sin(from)));
        for (int i = 1; i <= steps; ++i) {
            const float t = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
            const Vec3 next = world(middle + radius * (x * std::cos(t) + y * std::sin(t)));
            lines.push_back({previous, next});
            previous = next;
        }
    };
    const Vec3 topMiddle = up * halfLength;
    const Vec3 bottomMiddle = -up * halfLength;
    arc(topMiddle, u, v, 0, kTau);
    // For a sphere both middles coincide, and a second ring would repeat every line of the first.
    if (halfLength > 0) arc(bottomMiddle, u, v, 0, kTau);
    for (Vec3 side : {u, v}) {
        // Going from `side` through `up` to the opposite side draws the upper half circle; the
        // next arc returns through the bottom. With no straight part the two halves close into one
        // circle.
        arc(topMiddle, side, up, 0, Math::kPi);
        arc(bottomMiddle, side, up, Math::kPi, kTau);
        if (halfLength > 0) {
            lines.push_back({world(topMiddle + side * radius), world(bottomMiddle + side * radius)});
            lines.push_back({world(topMiddle - side * radius), world(bottomMiddle - side * radius)});
        }
    }
}

}  // namespace hg
