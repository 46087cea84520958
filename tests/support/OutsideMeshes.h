#pragma once
// The level meshes in tests/data/meshes, read without the engine (physics and
// navigation tests and benchmarks only: they need the physics module's OBJ reader).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/physics/TriangleMesh.h"

namespace hg {

inline TriangleMesh ReadTestMesh(const std::string& file) {
    const std::string path = std::string(HG_TEST_DATA_DIR) + "/meshes/" + file;
    std::ifstream in(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto mesh = ParseObj(text, path);
    EXPECT_TRUE(mesh.Ok()) << (mesh.Ok() ? "" : mesh.ErrorMessage());
    return mesh.Ok() ? mesh.Value() : TriangleMesh{};
}

}  // namespace hg
