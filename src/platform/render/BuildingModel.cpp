#include "platform/render/BuildingModel.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Transform.h"
#include "platform/render/DrawList.h"

namespace hg {
namespace {

constexpr float kStorey = 3;        // scene units a storey
constexpr float kWindowEvery = 2.5f;  // scene units between windows along a wall
constexpr float kRelief = 0.06f;    // how far windows and doors stand out of the wall

using M = PrimitiveMesh;
using S = BlockShade;

// A wall's frame: its outward normal and the direction along it, with its length.
struct Wall {
    Vec3 normal, along;
    float length, offset;  // offset: from the centre to the wall's face
};

Wall WallOf(BuildingSide side, Vec3 size) {
    switch (side) {
        case BuildingSide::Front: return {{0, 0, 1}, {1, 0, 0}, size.x, size.z / 2};
        case BuildingSide::Right: return {{1, 0, 0}, {0, 0, 1}, size.z, size.x / 2};
        case BuildingSide::Back: return {{0, 0, -1}, {1, 0, 0}, size.x, size.z / 2};
        case BuildingSide::Left: return {{-1, 0, 0}, {0, 0, 1}, size.z, size.x / 2};
    }
    return {{0, 0, 1}, {1, 0, 0}, size.x, size.z / 2};
}

// A box of `extent` (along the wall, up, out of it) on the wall's face at `along`, `up`.
BlockPart OnWall(const Wall& w, float along, float up, Vec3 extent, S shade) {
    const Vec3 center = w.normal * (w.offset + extent.z / 2) + w.along * along + Vec3(0, up, 0);
    const Vec3 scale = glm::abs(w.along) * extent.x + Vec3(0, extent.y, 0) + glm::abs(w.normal) * extent.z;
    return {M::Box, center, scale, {}, shade};
}

}  // namespace

void BuildingPartsOf(BuildingKind kind, BuildingSide doorSide, Vec3 size, std::vector<BlockPart>& out) {
    out.clear();
    size = glm::max(size, Vec3(0.5f));
    const float bottom = -size.y / 2;
    out.push_back({M::Box, {0, 0, 0}, size, {}, S::Body});

    // The roof.
    if (kind == BuildingKind::House) {
        const float rise = std::min(size.x, 6.0f) * 0.35f;
        const float half = size.x / 2 + 0.3f;
        const float slope = std::sqrt(half * half + rise * rise);
        const float pitch = std::atan2(rise, half) / Math::kDegToRad;
        for (const float side : {-1.0f, 1.0f}) {
            out.push_back({M::Box, {side * half / 2, size.y / 2 + rise / 2, 0}, {slope, 0.2f, size.z + 0.6f},
                           {0, 0, -side * pitch}, S::Dark});
        }
    } else {
        out.push_back({M::Box, {0, size.y / 2 + 0.05f, 0}, {size.x - 0.3f, 0.1f, size.z - 0.3f}, {}, S::Dark});
        for (const BuildingSide side : {BuildingSide::Front, BuildingSide::Right, BuildingSide::Back, BuildingSide::Left}) {
            const Wall w = WallOf(side, size);
            out.push_back(OnWall(w, 0, size.y / 2 + 0.2f, {w.length + 0.1f, 0.4f, 0.15f}, S::Body));
        }
    }

    // Windows on every wall; the door's wall leaves room for the door (and a shop's window).
    // A warehouse has one band of high windows under its roof instead of storeys.
    const bool warehouse = kind == BuildingKind::Warehouse;
    const int storeys = std::max(1, static_cast<int>(size.y / kStorey));
    for (const BuildingSide side : {BuildingSide::Front, BuildingSide::Right, BuildingSide::Back, BuildingSide::Left}) {
        const Wall w = WallOf(side, size);
        const bool doorHere = side == doorSide;
        const int across = std::max(1, static_cast<int>(w.length / kWindowEvery));
        const float spacing = w.length / static_cast<float>(across);
        for (int storey = warehouse ? storeys - 1 : 0; storey < storeys; ++storey) {
            const float up = warehouse ? size.y / 2 - 0.9f : bottom + kStorey * static_cast<float>(storey) + 1.7f;
            for (int i = 0; i < across; ++i) {
                const float along = -w.length / 2 + spacing * (static_cast<float>(i) + 0.5f);
                const bool byTheDoor = kind == BuildingKind::Shop || std::abs(along) < (warehouse ? 2.6f : 1.4f);
                if (storey == 0 && doorHere && byTheDoor) continue;
                const Vec3 pane = warehouse ? Vec3(spacing * 0.7f, 0.7f, kRelief) : Vec3(1.1f, 1.3f, kRelief);
                out.push_back(OnWall(w, along, up, pane, S::Glass));
                if (!warehouse) out.push_back(OnWall(w, along, up - 0.72f, {1.3f, 0.12f, kRelief * 2}, S::Dark));
            }
        }
        if (!doorHere) continue;
        const Vec3 door = warehouse ? Vec3(std::min(4.0f, w.length * 0.5f), std::min(3.6f, size.y - 0.5f), kRelief)
                                    : Vec3(1.1f, std::min(2.2f, size.y - 0.3f), kRelief);
        out.push_back(OnWall(w, 0, bottom + door.y / 2, door, warehouse ? S::Dark : S::Trim));
        if (kind == BuildingKind::Shop) {
            // Shop windows either side of the door, and an awning over the ground floor.
            const float pane = std::max(0.0f, w.length / 2 - 1.2f);
            for (const float side : {-1.0f, 1.0f}) {
                if (pane > 0.4f) {
                    out.push_back(OnWall(w, side * (0.8f + pane / 2), bottom + 1.4f, {pane - 0.2f, 1.6f, kRelief}, S::Glass));
                }
            }
            out.push_back(OnWall(w, 0, bottom + 2.75f, {w.length - 0.2f, 0.12f, 1.2f}, S::Trim));
        }
    }
}

void BuildingModel::Draw(DrawList& list, const DrawView&) const {
    const Mat4 world = GetTransform().LocalToWorld();
    const Vec3 size(Math::Length(Vec3(world[0])), Math::Length(Vec3(world[1])), Math::Length(Vec3(world[2])));
    // The object's frame without its scale: parts are laid out in scene units.
    Mat4 frame = world;
    for (int c = 0; c < 3; ++c) frame[c] = size[c] > 1e-6f ? world[c] / size[c] : world[c];
    if (size != partsSize || kind != partsKind || doorSide != partsDoorSide) {
        BuildingPartsOf(kind, doorSide, size, parts);
        partsSize = size;
        partsKind = kind;
        partsDoorSide = doorSide;
    }
    for (const BlockPart& part : parts) {
        Mat4 local = glm::translate(Mat4(1), part.center) * glm::mat4_cast(Math::FromEuler(part.rotation));
        local = glm::scale(local, part.scale);
        const Color shade = part.shade == S::Body    ? color
                            : part.shade == S::Dark  ? roofColor
                            : part.shade == S::Trim  ? trimColor
                                                     : ShadeColor(S::Glass, color);
        list.AddMesh({part.mesh, nullptr, {}, true, frame * local, shade});
    }
}

void BuildingModel::Describe(TypeInfo<BuildingModel>& t) {
    t.base<Renderer>()
        .field("kind", &BuildingModel::kind)
        .field("doorSide", &BuildingModel::doorSide)
        .field("color", &BuildingModel::color)
        .field("roofColor", &BuildingModel::roofColor)
        .field("trimColor", &BuildingModel::trimColor);
}
HG_REGISTER_TYPE(BuildingModel)

}  // namespace hg
