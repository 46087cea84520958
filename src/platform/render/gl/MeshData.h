#pragma once
// MeshData: triangles as the GL backend uploads them, built on the CPU: the
// built-in primitives of MeshRenderer and the meshes of glTF models.
//
// Positions are in the object's local frame (Y up, Z forward, X right, as the
// scene); each triangle winds so that (b - a) x (c - a) points out of the surface.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Result.h"
#include "platform/render/MeshRenderer.h"

namespace hg {

struct MeshVertex {
    Vec3 position{0};
    Vec3 normal{0, 1, 0};  // unit length
    Vec2 uv{0};            // v grows downward in the picture (row 0 at v = 0)
    Vec4 color{1};         // multiplies the renderer's colour (a model's material colours)
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  // three per triangle
    // Half the largest extent from the local origin: a sphere of this radius holds the mesh.
    float BoundingRadius() const;
};

// The primitive as MeshRenderer.h describes it (sizes there). The round ones go
// `around` segments about their axis (and two thirds as many rings end to end);
// the default draws them, and a coarser one is enough for what casts a shadow.
constexpr int kPrimitiveSegments = 12;
MeshData BuildPrimitive(PrimitiveMesh kind, int around = kPrimitiveSegments);

// Every triangle mesh of a glTF model (.gltf with its buffers, or .glb) at a content
// path, in the pose its default scene gives it, turned into the scene's left-handed
// frame (the model's front, +Z, stays forward). Materials give their base colour to
// their vertices; pictures inside the model are not read (MeshRenderer's texture
// and colour dress it). A broken or unreadable model is an error naming the file.
Result<MeshData> LoadGltfModel(std::string_view contentPath);

}  // namespace hg
