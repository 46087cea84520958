/*
 * Gathers world-layer geometry into one vertex array and a list of runs over it. A sprite is split
 * into two triangles, and triangles and lines both reach the arrays through Push, which keeps
 * vertices and runs in step.
 */
#include "platform/render/DrawList.h"

namespace hg {

void DrawList::Clear() {
    meshes.clear();
    worldVertices.clear();
    worldRuns.clear();
}

void DrawList::Push(const WorldVertex& v, DrawTexture texture, bool lines) {
    // The run's start is the vertex count before this vertex is added: two triangles in one
    // texture and then one in another give runs starting at 0 and 6, with counts 6 and 3.
    if (worldRuns.empty() || worldRuns.back().texture != texture || worldRuns.back().lines != lines) {
        worldRuns.push_back({texture, lines, static_cast<uint32_t>(worldVertices.size()), 0});
    }
    worldVertices.push_back(v);
    ++worldRuns.back().count;
}

void DrawList::AddSprite(const DrawView& view, Vec3 center, Vec2 size, Color color, DrawTexture texture) {
    const Vec3 r = view.right * (size.x * 0.5f), u = view.up * (size.y * 0.5f);
    const Vec4 c = ToVec4(color);
    const WorldVertex tl{center - r + u, {0, 0}, c}, tr{center + r + u, {1, 0}, c};
    const WorldVertex br{center + r - u, {1, 1}, c}, bl{center - r - u, {0, 1}, c};
    AddTriangle(tl, tr, br, texture);
    AddTriangle(tl, br, bl, texture);
}

void DrawList::AddTriangle(const WorldVertex& a, const WorldVertex& b, const WorldVertex& c, DrawTexture texture) {
    Push(a, texture, false);
    Push(b, texture, false);
    Push(c, texture, false);
}

void DrawList::AddLine(Vec3 from, Vec3 to, Color color) {
    Push({from, {0, 0}, ToVec4(color)}, {}, true);
    Push({to, {0, 0}, ToVec4(color)}, {}, true);
}

}  // namespace hg
