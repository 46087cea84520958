#pragma once
// TriangleMesh: triangles over shared vertices, as level geometry comes, and the
// Wavefront .obj reader that makes one. Coordinates are taken as they are in the file.
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Result.h"

namespace hg {

struct TriangleMesh {
    std::vector<Vec3> vertices;
    std::vector<int> indices;  // three per triangle, each in [0, vertices.size())

    int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
    // Every index in range, a whole number of triangles, every coordinate finite.
    // The message says what is wrong, prefixed by `source`.
    Result<void> Check(std::string_view source) const;
};

// Reads the vertices ("v") and faces ("f", polygons split into fans; "i/t/n" forms and
// negative indices allowed) of .obj text; every other line is ignored. An error names
// `source` and the line.
Result<TriangleMesh> ParseObj(std::string_view text, std::string_view source);
// Reads a .obj content file through Content.
Result<TriangleMesh> LoadObj(std::string_view contentPath);

}  // namespace hg
