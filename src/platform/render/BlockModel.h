#pragma once
// BlockModel: draws one of the game's props as a small model of primitives, centred
// on its object, facing its forward, in `color` with darker trim (wheels, windows,
// grips). Sizes below are at scale 1, in scene units (width x height x length).
#include <span>

#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"

namespace hg {

enum class BlockModelKind {
    Car = 0,         // 1.8 x 1.4 x 4: body, cabin, windows, four wheels
    Raft = 1,        // 2 x 0.4 x 3: logs side by side, two cross beams
    Crate = 2,       // 1 x 1 x 1: a box with edge boards
    Barrel = 3,      // 0.8 across, 1.1 tall, with hoops
    Pistol = 4,      // 0.05 x 0.15 x 0.25: barrel and grip
    Rifle = 5,       // 0.06 x 0.2 x 1: barrel, body, stock, magazine
    Blade = 6,       // 0.04 x 0.02 x 0.45: blade and handle (knives, thrown blades)
    Club = 7,        // 0.08 x 0.08 x 0.9: a bat or club
    Tree = 8,        // 2 across, 4 tall: trunk and crown
    StreetLamp = 9,  // 0.6 across, 4 tall: post, arm and lamp
};
HG_ENUM_NAMES(BlockModelKind, {"Car", 0}, {"Raft", 1}, {"Crate", 2}, {"Barrel", 3}, {"Pistol", 4}, {"Rifle", 5},
              {"Blade", 6}, {"Club", 7}, {"Tree", 8}, {"StreetLamp", 9})

class BlockModel final : public Renderer {
public:
    BlockModelKind kind = BlockModelKind::Crate;
    Color color{0.7f, 0.5f, 0.3f, 1};

    void Draw(DrawList& list, const DrawView& view) const override;

    static void Describe(TypeInfo<BlockModel>& t);
};

// One primitive of a block model, in the model's frame, as MeshRenderer draws it.
enum class BlockShade { Body, Dark, Trim, Glass, Wood, Leaves, Lamp };
struct BlockPart {
    PrimitiveMesh mesh = PrimitiveMesh::Box;
    Vec3 center{0};
    Vec3 scale{1};     // of the primitive's own size
    Vec3 rotation{0};  // Euler degrees, as Transform takes them
    BlockShade shade = BlockShade::Body;
};
std::span<const BlockPart> BlockPartsOf(BlockModelKind kind);
// The colour a shade takes on a model of body colour `body`.
Color ShadeColor(BlockShade shade, Color body);

}  // namespace hg
