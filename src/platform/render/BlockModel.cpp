/*
 * Turns a prop kind and one colour into a handful of primitive meshes for the draw list. Constant
 * tables hold the parts of each prop, Draw walks the table that BlockPartsOf picks, places each
 * part in the object's frame and asks ShadeColor for its colour. Nothing is cached or changed
 * between draws, so a new kind or colour shows at the next Draw. The car, raft, tree and street
 * lamp rest on y = 0 of the object, while the crate, barrel and hand-held props lie around its
 * origin, with +Z as forward.
 */
#include "platform/render/BlockModel.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Transform.h"
#include "platform/render/DrawList.h"

namespace hg {
namespace {

using M = PrimitiveMesh;
using S = BlockShade;

// Cylinders are 2 units tall along Y and 1 across; a scale of (d, h / 2, d) makes
// them d across and h long. Wheels and logs lie on their side.
constexpr BlockPart kCar[] = {
    {M::Box, {0, 0.55f, 0}, {1.8f, 0.6f, 4}, {}, S::Body},
    {M::Box, {0, 1.1f, -0.2f}, {1.6f, 0.55f, 2}, {}, S::Body},
    {M::Box, {0, 1.1f, 0.81f}, {1.5f, 0.45f, 0.02f}, {}, S::Glass},
    {M::Box, {0, 1.1f, -1.21f}, {1.5f, 0.45f, 0.02f}, {}, S::Glass},
    {M::Box, {0.81f, 1.1f, -0.2f}, {0.02f, 0.42f, 1.8f}, {}, S::Glass},
    {M::Box, {-0.81f, 1.1f, -0.2f}, {0.02f, 0.42f, 1.8f}, {}, S::Glass},
    {M::Cylinder, {0.85f, 0.35f, 1.3f}, {0.7f, 0.15f, 0.7f}, {0, 0, 90}, S::Dark},
    {M::Cylinder, {-0.85f, 0.35f, 1.3f}, {0.7f, 0.15f, 0.7f}, {0, 0, 90}, S::Dark},
    {M::Cylinder, {0.85f, 0.35f, -1.3f}, {0.7f, 0.15f, 0.7f}, {0, 0, 90}, S::Dark},
    {M::Cylinder, {-0.85f, 0.35f, -1.3f}, {0.7f, 0.15f, 0.7f}, {0, 0, 90}, S::Dark},
    {M::Box, {0.6f, 0.6f, 2.01f}, {0.3f, 0.15f, 0.02f}, {}, S::Lamp},
    {M::Box, {-0.6f, 0.6f, 2.01f}, {0.3f, 0.15f, 0.02f}, {}, S::Lamp},
};
constexpr BlockPart kRaft[] = {
    {M::Cylinder, {-0.75f, 0.2f, 0}, {0.4f, 1.5f, 0.4f}, {90, 0, 0}, S::Wood},
    {M::Cylinder, {-0.25f, 0.2f, 0}, {0.4f, 1.5f, 0.4f}, {90, 0, 0}, S::Body},
    {M::Cylinder, {0.25f, 0.2f, 0}, {0.4f, 1.5f, 0.4f}, {90, 0, 0}, S::Wood},
    {M::Cylinder, {0.75f, 0.2f, 0}, {0.4f, 1.5f, 0.4f}, {90, 0, 0}, S::Body},
    {M::Box, {0, 0.42f, 1}, {2.1f, 0.08f, 0.25f}, {}, S::Trim},
    {M::Box, {0, 0.42f, -1}, {2.1f, 0.08f, 0.25f}, {}, S::Trim},
};
// The core is 0.96 wide so that the boards, which reach the full unit box (0.45 + 0.05 = 0.5),
// stand out from it by 0.02.
constexpr BlockPart kCrate[] = {
    {M::Box, {0, 0, 0}, {0.96f, 0.96f, 0.96f}, {}, S::Body},
    {M::Box, {0, 0.45f, 0}, {1, 0.1f, 1}, {}, S::Wood},
    {M::Box, {0, -0.45f, 0}, {1, 0.1f, 1}, {}, S::Wood},
    {M::Box, {0, 0, 0}, {0.98f, 0.98f, 0.15f}, {0, 0, 45}, S::Wood},
    {M::Box, {0, 0, 0}, {0.15f, 0.98f, 0.98f}, {45, 0, 0}, S::Wood},
};
// Hoops are 0.02 wider than the body; at equal width their sides would coincide with it and
// flicker.
constexpr BlockPart kBarrel[] = {
    {M::Cylinder, {0, 0, 0}, {0.8f, 0.55f, 0.8f}, {}, S::Body},
    {M::Cylinder, {0, 0.35f, 0}, {0.82f, 0.04f, 0.82f}, {}, S::Dark},
    {M::Cylinder, {0, -0.35f, 0}, {0.82f, 0.04f, 0.82f}, {}, S::Dark},
};
constexpr BlockPart kPistol[] = {
    {M::Box, {0, 0.03f, 0.04f}, {0.04f, 0.05f, 0.22f}, {}, S::Dark},
    {M::Box, {0, -0.04f, -0.04f}, {0.035f, 0.11f, 0.05f}, {-15, 0, 0}, S::Body},
};
// The stock's front and the body's back meet at z = -0.2, so moving or resizing one means
// adjusting the other.
constexpr BlockPart kRifle[] = {
    {M::Cylinder, {0, 0.03f, 0.3f}, {0.03f, 0.25f, 0.03f}, {90, 0, 0}, S::Dark},
    {M::Box, {0, 0.02f, 0}, {0.06f, 0.08f, 0.4f}, {}, S::Dark},
    {M::Box, {0, -0.01f, -0.35f}, {0.05f, 0.1f, 0.3f}, {}, S::Body},
    {M::Box, {0, -0.07f, 0.05f}, {0.03f, 0.12f, 0.05f}, {10, 0, 0}, S::Trim},
};
constexpr BlockPart kBlade[] = {
    {M::Box, {0, 0, 0.1f}, {0.04f, 0.012f, 0.28f}, {}, S::Trim},
    {M::Box, {0, 0, -0.12f}, {0.03f, 0.03f, 0.16f}, {}, S::Body},
};
// Both halves meet at z = -0.15, and the whole runs from -0.45 to 0.45.
constexpr BlockPart kClub[] = {
    {M::Cylinder, {0, 0, 0.15f}, {0.08f, 0.3f, 0.08f}, {90, 0, 0}, S::Body},
    {M::Cylinder, {0, 0, -0.3f}, {0.045f, 0.15f, 0.045f}, {90, 0, 0}, S::Dark},
};
// The trunk ends at y = 2, inside the lower crown sphere that starts at 1.7, which hides its top.
constexpr BlockPart kTree[] = {
    {M::Cylinder, {0, 1, 0}, {0.35f, 1, 0.35f}, {}, S::Wood},
    {M::Sphere, {0, 2.7f, 0}, {2, 2, 2}, {}, S::Leaves},
    {M::Sphere, {0.4f, 3.3f, 0.2f}, {1.3f, 1.3f, 1.3f}, {}, S::Leaves},
};
// The lamp's top and the arm's underside are both at y = 3.76, so the lamp hangs flush under the
// arm's far end.
constexpr BlockPart kStreetLamp[] = {
    {M::Cylinder, {0, 1.9f, 0}, {0.12f, 1.9f, 0.12f}, {}, S::Dark},
    {M::Box, {0, 3.8f, 0.25f}, {0.08f, 0.08f, 0.6f}, {}, S::Dark},
    {M::Box, {0, 3.7f, 0.5f}, {0.3f, 0.12f, 0.3f}, {}, S::Lamp},
};

}  // namespace

// The span views a constant table that lives as long as the program, so callers may keep it
// without copying.
std::span<const BlockPart> BlockPartsOf(BlockModelKind kind) {
    switch (kind) {
        case BlockModelKind::Car: return kCar;
        case BlockModelKind::Raft: return kRaft;
        case BlockModelKind::Crate: return kCrate;
        case BlockModelKind::Barrel: return kBarrel;
        case BlockModelKind::Pistol: return kPistol;
        case BlockModelKind::Rifle: return kRifle;
        case BlockModelKind::Blade: return kBlade;
        case BlockModelKind::Club: return kClub;
        case BlockModelKind::Tree: return kTree;
        case BlockModelKind::StreetLamp: return kStreetLamp;
    }
    // Reached only when kind holds a number outside the enum, such as 10; it then draws as a
    // crate.
    return kCrate;
}

// Body and Wood follow the body colour, the other shades have fixed colours, and alpha comes from
// the body in each case so that a model fades as one. With the default colour (0.7, 0.5, 0.3),
// Wood gives (0.49, 0.35, 0.21).
Color ShadeColor(BlockShade shade, Color body) {
    switch (shade) {
        case BlockShade::Body: return body;
        case BlockShade::Dark: return {0.12f, 0.12f, 0.13f, body.a};
        case BlockShade::Trim: return {0.6f, 0.62f, 0.65f, body.a};
        case BlockShade::Glass: return {0.45f, 0.6f, 0.75f, body.a};
        case BlockShade::Wood: return {body.r * 0.7f, body.g * 0.7f, body.b * 0.7f, body.a};
        case BlockShade::Leaves: return {0.2f, 0.5f, 0.2f, body.a};
        case BlockShade::Lamp: return {1, 0.95f, 0.7f, body.a};
    }
    return body;
}

// Matrices apply right to left: a part is scaled along its own axes, then turned, then moved to
// its centre, and last taken through the object's transform. Scaling has to come first: a wheel
// gets its 0.3 width along the cylinder's Y, and the 90 degree turn about Z then lays that width
// along X. The object's own scale is part of the world matrix, so it stretches the whole prop,
// unlike BuildingModel, which divides it out.
void BlockModel::Draw(DrawList& list, const DrawView&) const {
    const Mat4 world = GetTransform().LocalToWorld();
    for (const BlockPart& part : BlockPartsOf(kind)) {
        Mat4 local = glm::translate(Mat4(1), part.center) * glm::mat4_cast(Math::FromEuler(part.rotation));
        local = glm::scale(local, part.scale);
        list.AddMesh({part.mesh, nullptr, {}, part.shade != BlockShade::Lamp, world * local, ShadeColor(part.shade, color)});
    }
}

void BlockModel::Describe(TypeInfo<BlockModel>& t) {
    t.base<Renderer>().field("kind", &BlockModel::kind).field("color", &BlockModel::color);
}
HG_REGISTER_TYPE(BlockModel)

}  // namespace hg
