#pragma once
// MeshRenderer: draws a mesh at its object's pose and scale: a glTF model from the
// content folder, or a built-in primitive when no model is given.
//
// Primitives, in the object's local frame and centred on it: a box 1 unit on each
// side; a sphere 1 unit across; a capsule and a cylinder 2 units tall along Y and 1
// across; a plane 10 × 10 units on X and Z facing +Y.
#include <string>

#include "platform/render/Renderer.h"

namespace hg {

enum class PrimitiveMesh { Box = 0, Sphere = 1, Capsule = 2, Cylinder = 3, Plane = 4 };
HG_ENUM_NAMES(PrimitiveMesh, {"Box", 0}, {"Sphere", 1}, {"Capsule", 2}, {"Cylinder", 3}, {"Plane", 4})

// Lit: shaded by the ambient light and the lights; Unlit: its colour and texture as they are.
enum class MaterialKind { Lit = 0, Unlit = 1 };
HG_ENUM_NAMES(MaterialKind, {"Lit", 0}, {"Unlit", 1})

// A surface made by the renderer itself rather than read from a picture, tiled over
// the world's ground plane (a tile about 4 scene units across) whatever the mesh's scale.
enum class SurfacePattern { None = 0, Grass = 1, Asphalt = 2, Pavement = 3 };
HG_ENUM_NAMES(SurfacePattern, {"None", 0}, {"Grass", 1}, {"Asphalt", 2}, {"Pavement", 3})
constexpr int kSurfacePatternCount = 4;

class MeshRenderer final : public Renderer {
public:
    PrimitiveMesh mesh = PrimitiveMesh::Box;  // drawn while `model` is empty
    std::string model;                        // content path of a .gltf or .glb model
    Color color;                              // multiplies the texture (and the model's own colours)
    MaterialKind material = MaterialKind::Lit;
    std::string texture;                      // content path of a picture; empty: the colour alone
    SurfacePattern pattern = SurfacePattern::None;  // drawn instead of `texture` when not None

    void Draw(DrawList& list, const DrawView& view) const override;

    static void Describe(TypeInfo<MeshRenderer>& t);
};

}  // namespace hg
