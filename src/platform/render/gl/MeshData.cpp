/*
 * Builds the box, plane, sphere, capsule and cylinder as indexed triangles on the CPU.
 * BuildPrimitive picks the builder; the flat shapes append squares through AddQuad, while the
 * round ones hand AddRevolution a profile that it sweeps about Y. Both helpers append to the mesh
 * they are given and offset their indices by the vertices already there, so several parts can
 * share one mesh.
 */
#include "platform/render/gl/MeshData.h"

#include <algorithm>
#include <cmath>

namespace hg {
namespace {

// A square facing along `normal`, half `size` from its centre to each side, with
// the picture's top toward `up`.
void AddQuad(MeshData& mesh, Vec3 center, Vec3 normal, Vec3 up, float size) {
    const Vec3 right = Math::Cross(up, normal) * size;
    // Scaled only after `right` is derived from it; the other way round `right` would carry `size`
    // twice, 0.25 instead of 0.5 for a box face.
    up *= size;
    const auto base = static_cast<uint32_t>(mesh.vertices.size());
    mesh.vertices.push_back({center - right - up, normal, {0, 1}});
    mesh.vertices.push_back({center + right - up, normal, {1, 1}});
    mesh.vertices.push_back({center + right + up, normal, {1, 0}});
    mesh.vertices.push_back({center - right + up, normal, {0, 0}});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.indices.push_back(base + i);
}

MeshData Box() {
    MeshData m;
    const Vec3 up(0, 1, 0), forward(0, 0, 1);
    for (const Vec3 n : {Vec3(1, 0, 0), Vec3(-1, 0, 0), Vec3(0, 0, 1), Vec3(0, 0, -1)}) AddQuad(m, n * 0.5f, n, up, 0.5f);
    // Top and bottom take the picture's top from Z, because Y is parallel to their normal and the
    // cross product in AddQuad would be zero.
    AddQuad(m, up * 0.5f, up, forward, 0.5f);
    AddQuad(m, -up * 0.5f, -up, -forward, 0.5f);
    return m;
}

MeshData Plane() {
    MeshData m;
    AddQuad(m, Vec3(0), Vec3(0, 1, 0), Vec3(0, 0, 1), 5);
    return m;
}

struct ProfilePoint {
    float radius, height, normalRadial, normalUp;
};

// A surface of revolution about Y: `profile(ring)` gives the radius, height and
// normal of each ring, from the bottom to the top.
template <class Profile>
void AddRevolution(MeshData& m, int rings, int segments, Profile profile) {
    const auto base = static_cast<uint32_t>(m.vertices.size());
    for (int r = 0; r <= rings; ++r) {
        // The last column repeats the first one's position with u = 1 instead of 0; sharing them
        // would run the whole picture backwards across the last segment.
        for (int s = 0; s <= segments; ++s) {
            const float turn = static_cast<float>(s) / static_cast<float>(segments) * 2 * Math::kPi;
            const auto [radius, height, nr, ny] = profile(r);
            const Vec3 around(std::sin(turn), 0, std::cos(turn));
            m.vertices.push_back({around * radius + Vec3(0, height, 0), Math::Normalized(around * nr + Vec3(0, ny, 0)),
                                  {static_cast<float>(s) / static_cast<float>(segments),
                                   1 - static_cast<float>(r) / static_cast<float>(rings)}});
        }
    }
    const auto row = static_cast<uint32_t>(segments + 1);
    for (uint32_t r = 0; r < static_cast<uint32_t>(rings); ++r) {
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            // With 12 segments a row holds 13 vertices, so r = 1, s = 2 gives a = 15, b = 16, c =
            // 28, d = 29 from a base of 0. The triangles face outward only while the profile's
            // rings climb.
            const uint32_t a = base + r * row + s, b = a + 1, c = a + row, d = c + 1;
            for (uint32_t i : {a, b, c, b, d, c}) m.indices.push_back(i);
        }
    }
}

MeshData Sphere(int around) {
    MeshData m;
    // 12 segments give 8 rings, 22.5 degrees apart from pole to pole. The minimum of 2 keeps a
    // ring between the poles, without which the sphere would have no width.
    const int rings = std::max(2, around * 2 / 3);
    AddRevolution(m, rings, around, [&](int r) {
        const float a = -Math::kPi / 2 + Math::kPi * static_cast<float>(r) / rings;
        return ProfilePoint{0.5f * std::cos(a), 0.5f * std::sin(a), std::cos(a), std::sin(a)};
    });
    return m;
}

MeshData Capsule(int around) {
    MeshData m;
    // Two half-spheres of radius 0.5 joined by a cylinder of height 1: 2 units tall.
    const int capRings = std::max(1, around / 3);
    AddRevolution(m, capRings * 2 + 1, around, [&](int r) {
        const bool top = r > capRings;
        // The equator comes twice: with capRings 4, rings 4 and 5 both get k = 4 and angle 0, at
        // heights -0.5 and 0.5, and the band between them is the cylinder.
        const int k = top ? r - 1 : r;
        const float a = -Math::kPi / 2 + Math::kPi * static_cast<float>(k) / (capRings * 2);
        return ProfilePoint{0.5f * std::cos(a), 0.5f * std::sin(a) + (top ? 0.5f : -0.5f), std::cos(a), std::sin(a)};
    });
    return m;
}

MeshData Cylinder(int around) {
    MeshData m;
    AddRevolution(m, 1, around, [](int r) { return ProfilePoint{0.5f, r == 0 ? -1.0f : 1.0f, 1, 0}; });
    for (const float y : {-1.0f, 1.0f}) {
        const auto center = static_cast<uint32_t>(m.vertices.size());
        const Vec3 normal(0, y, 0);
        m.vertices.push_back({{0, y, 0}, normal, {0.5f, 0.5f}});
        const int segments = around;
        for (int s = 0; s <= segments; ++s) {
            const float turn = static_cast<float>(s) / segments * 2 * Math::kPi;
            m.vertices.push_back({{0.5f * std::sin(turn), y, 0.5f * std::cos(turn)}, normal,
                                  {0.5f + 0.5f * std::sin(turn), 0.5f - 0.5f * std::cos(turn)}});
        }
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            const uint32_t a = center + 1 + s, b = a + 1;
            // The turn grows from +Z toward +X, so centre, a, b faces up; the bottom cap swaps a
            // and b to face down.
            if (y > 0) {
                for (uint32_t i : {center, a, b}) m.indices.push_back(i);
            } else {
                for (uint32_t i : {center, b, a}) m.indices.push_back(i);
            }
        }
    }
    return m;
}

}  // namespace

float MeshData::BoundingRadius() const {
    float largest = 0;
    for (const MeshVertex& v : vertices) largest = std::max(largest, Math::Length(v.position));
    return largest;
}

MeshData BuildPrimitive(PrimitiveMesh kind, int around) {
    // Fewer than 3 sides enclose no volume, and 0 would divide by zero in AddRevolution. Box and
    // Plane ignore the value.
    around = std::max(3, around);
    switch (kind) {
        case PrimitiveMesh::Box: return Box();
        case PrimitiveMesh::Sphere: return Sphere(around);
        case PrimitiveMesh::Capsule: return Capsule(around);
        case PrimitiveMesh::Cylinder: return Cylinder(around);
        case PrimitiveMesh::Plane: return Plane();
    }
    return Box();
}

}  // namespace hg
