// Meshes the GL backend builds: the primitives face outward at their documented
// sizes, and glTF models come into the scene's frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "SceneTestContext.h"
#include "TempContent.h"
#include "platform/assets/Content.h"
#include "platform/render/gl/MeshData.h"

namespace hg {
namespace {

Vec3 FaceNormal(const MeshData& m, size_t i) {
    const Vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position;
    const Vec3 c = m.vertices[m.indices[i + 2]].position;
    return Math::Cross(b - a, c - a);
}

TEST(MeshData, EveryPrimitiveWindsOutwardAndSpansItsDocumentedSize) {
    struct Case {
        PrimitiveMesh kind;
        Vec3 extent;  // half size on each axis
    };
    const Case cases[] = {{PrimitiveMesh::Box, {0.5f, 0.5f, 0.5f}},      {PrimitiveMesh::Sphere, {0.5f, 0.5f, 0.5f}},
                          {PrimitiveMesh::Capsule, {0.5f, 1, 0.5f}},      {PrimitiveMesh::Cylinder, {0.5f, 1, 0.5f}},
                          {PrimitiveMesh::Plane, {5, 0, 5}}};
    // The coarse shapes (shadows, far away) wind the same way, inside the same size.
    for (const Case& c : cases) {
        for (const int around : {kPrimitiveSegments, 6}) {
            const MeshData m = BuildPrimitive(c.kind, around);
            ASSERT_EQ(m.indices.size() % 3, 0u);
            Vec3 low(1e9f), high(-1e9f);
            for (const MeshVertex& v : m.vertices) {
                low = glm::min(low, v.position);
                high = glm::max(high, v.position);
            }
            if (around == kPrimitiveSegments) {
                EXPECT_LT(Math::Distance(high, c.extent), 1e-3f) << static_cast<int>(c.kind);
                EXPECT_LT(Math::Distance(low, -c.extent), 1e-3f) << static_cast<int>(c.kind);
            } else {
                EXPECT_TRUE(glm::all(glm::lessThanEqual(high, c.extent + 1e-3f))) << static_cast<int>(c.kind);
                EXPECT_TRUE(glm::all(glm::greaterThanEqual(low, -c.extent - 1e-3f))) << static_cast<int>(c.kind);
            }
            for (size_t i = 0; i < m.indices.size(); i += 3) {
                const Vec3 n = FaceNormal(m, i);
                if (Math::Length(n) < 1e-7f) continue;  // a sliver at a pole
                const Vec3 centroid = (m.vertices[m.indices[i]].position + m.vertices[m.indices[i + 1]].position +
                                       m.vertices[m.indices[i + 2]].position) / 3.0f;
                const Vec3 outward = c.kind == PrimitiveMesh::Plane ? Vec3(0, 1, 0) : centroid;
                ASSERT_GT(Math::Dot(n, outward), 0) << "primitive " << static_cast<int>(c.kind) << " triangle " << i / 3;
                ASSERT_GT(Math::Dot(n, m.vertices[m.indices[i]].normal), 0) << "normal of " << static_cast<int>(c.kind);
            }
        }
    }
}

class GltfContent : public ::testing::Test, protected TempContent {
protected:
    GltfContent() : TempContent("hg-gltf") {}
    SceneTestContext s{Options()};
};

// One triangle in glTF's frame, facing +Z (toward the model's front), red, with the
// vertex at glTF's +X at index 1. Positions (0,0,0) (1,0,0) (0,1,0) as floats.
const char* kTriangle = R"({
  "asset": {"version": "2.0"},
  "scenes": [{"nodes": [0]}], "scene": 0,
  "nodes": [{"mesh": 0, "translation": [0, 0, 2]}],
  "materials": [{"pbrMetallicRoughness": {"baseColorFactor": [1, 0, 0, 1]}}],
  "meshes": [{"name": "tri", "primitives": [{"attributes": {"POSITION": 0}, "material": 0}]}],
  "buffers": [{"byteLength": 36, "uri": "tri.bin"}],
  "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}],
  "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
                 "min": [0, 0, 0], "max": [1, 1, 0]}]
})";

std::string TriangleBuffer() {
    const float p[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    return std::string(reinterpret_cast<const char*>(p), sizeof p);
}

TEST_F(GltfContent, AModelComesIntoTheScenesFrameWithItsPoseColourAndWinding) {
    Write("models/tri.gltf", kTriangle);
    Write("models/tri.bin", TriangleBuffer());
    auto mesh = LoadGltfModel("models/tri.gltf");
    ASSERT_TRUE(mesh) << mesh.ErrorMessage();
    ASSERT_EQ(mesh->vertices.size(), 3u);
    // glTF's +X (the model's left seen from its front) is the scene's -X; the node's
    // translation along its front stays forward.
    EXPECT_LT(Math::Distance(mesh->vertices[1].position, Vec3(-1, 0, 2)), 1e-5f);
    EXPECT_FLOAT_EQ(mesh->vertices[0].position.z, 2);
    EXPECT_EQ(mesh->vertices[0].color, Vec4(1, 0, 0, 1));
    // It faced +Z in glTF, and faces +Z here: its normal and its winding agree.
    const Vec3 n = FaceNormal(*mesh, 0);
    EXPECT_GT(n.z, 0);
    EXPECT_GT(mesh->vertices[0].normal.z, 0.99f);
}

TEST_F(GltfContent, ABrokenModelIsAnErrorNamingItsFile) {
    Write("models/tri.gltf", kTriangle);  // its buffer is missing
    Write("models/junk.glb", "glTF not really");
    std::string shortModel = kTriangle;
    shortModel.replace(shortModel.find("tri.bin"), 7, "short.bin");
    Write("models/short.gltf", shortModel);
    Write("models/short.bin", TriangleBuffer().substr(0, 20));
    for (const char* path : {"models/tri.gltf", "models/junk.glb", "models/short.gltf", "models/none.gltf"}) {
        auto mesh = LoadGltfModel(path);
        ASSERT_FALSE(mesh) << path;
        EXPECT_NE(mesh.ErrorMessage().find(Content::Label(path)), std::string::npos) << mesh.ErrorMessage();
    }
}

}  // namespace
}  // namespace hg
