#pragma once
// BuildingModel: draws its object as a building filling the object's box (a unit box
// centred on the object, as its scale sizes it; a box collider of the default size
// fits it): walls in `color`, a roof, a door in the middle of the `doorSide` wall
// and rows of windows on every wall, one storey of windows every 3 scene units up.
// Doors, windows and storeys keep their size in scene units whatever the scale, so
// a longer building has more windows, not wider ones.
#include <vector>

#include "platform/render/BlockModel.h"
#include "platform/render/Renderer.h"

namespace hg {

enum class BuildingKind {
    Shop = 0,       // a flat roof behind a low parapet, a shop window and an awning by the door
    House = 1,      // a pitched roof along its length
    Warehouse = 2,  // a flat roof, a wide loading door and a band of high windows
};
HG_ENUM_NAMES(BuildingKind, {"Shop", 0}, {"House", 1}, {"Warehouse", 2})

// The walls by the way they face, in the object's frame.
enum class BuildingSide { Front = 0, Right = 1, Back = 2, Left = 3 };  // +Z, +X, -Z, -X
HG_ENUM_NAMES(BuildingSide, {"Front", 0}, {"Right", 1}, {"Back", 2}, {"Left", 3})

class BuildingModel final : public Renderer {
public:
    BuildingKind kind = BuildingKind::Shop;
    BuildingSide doorSide = BuildingSide::Front;
    Color color{0.72f, 0.6f, 0.48f, 1};      // the walls
    Color roofColor{0.35f, 0.3f, 0.28f, 1};
    Color trimColor{0.8f, 0.25f, 0.2f, 1};   // the awning and the door

    void Draw(DrawList& list, const DrawView& view) const override;

    static void Describe(TypeInfo<BuildingModel>& t);

private:
    // The parts as last laid out, kept while the size, kind and door stay the same.
    mutable std::vector<BlockPart> parts;
    mutable Vec3 partsSize{-1};
    mutable BuildingKind partsKind = BuildingKind::Shop;
    mutable BuildingSide partsDoorSide = BuildingSide::Front;
};

// The parts of a building `size` across (scene units, width x height x length), in a
// frame centred on it, into `out`: BlockShade::Body the walls, Dark the roof, the
// sills and a loading door, Trim the awning and a door, Glass the windows.
void BuildingPartsOf(BuildingKind kind, BuildingSide doorSide, Vec3 size, std::vector<BlockPart>& out);

}  // namespace hg
