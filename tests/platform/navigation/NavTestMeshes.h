#pragma once
// Level meshes for navigation tests: the outside meshes in tests/data/meshes, and a
// small floor with a wall across its middle built in code.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "OutsideMeshes.h"
#include "platform/physics/TriangleMesh.h"

namespace hg {

// An axis-aligned box's six faces, facing out.
inline void AppendBox(TriangleMesh& m, Vec3 lo, Vec3 hi) {
    const int base = static_cast<int>(m.vertices.size());
    for (int i = 0; i < 8; ++i)
        m.vertices.push_back(Vec3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z));
    const int faces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    for (const auto& f : faces) {
        m.indices.insert(m.indices.end(), {base + f[0], base + f[1], base + f[2]});
        m.indices.insert(m.indices.end(), {base + f[0], base + f[2], base + f[3]});
    }
}

// A 20 x 20 floor at height 0 around the origin, with a wall 3 high and 1 thick along
// X from x = -6 to x = 6 at z = 0: walking from z < 0 to z > 0 near x = 0 goes around it.
inline TriangleMesh FloorWithWall() {
    TriangleMesh m;
    AppendBox(m, Vec3(-10, -1, -10), Vec3(10, 0, 10));
    AppendBox(m, Vec3(-6, 0, -0.5f), Vec3(6, 3, 0.5f));
    return m;
}

}  // namespace hg
