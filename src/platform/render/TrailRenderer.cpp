/*
 * Keeps a short history of the object's positions and draws it as a strip of quads. While enabled
 * the trail is in the render system's list as well as being an ordinary renderer; Advance changes
 * the points, and Draw only reads them.
 */
#include "platform/render/TrailRenderer.h"

#include <algorithm>

#include "platform/core/Transform.h"
#include "platform/render/DrawList.h"
#include "platform/render/RenderSystem.h"

namespace hg {

void TrailRenderer::OnEnable() {
    Renderer::OnEnable();
    if (RenderSystem* system = RenderSystem::Current()) RenderSystem::Join(system->trails, *this);
}

void TrailRenderer::OnDisable() {
    Renderer::OnDisable();
    if (RenderSystem* system = RenderSystem::Current()) RenderSystem::Leave(system->trails, *this);
    points.clear();
}

void TrailRenderer::Advance(float gameSeconds) {
    if (!(gameSeconds > 0)) return;
    for (TrailPoint& p : points) p.age += gameSeconds;
    // Points leave at the age where Draw's fade reaches 0, so none vanishes while still visible.
    // This runs before the new point is added.
    std::erase_if(points, [this](const TrailPoint& p) { return !(p.age < time); });
    if (!emitting || !(time > 0)) return;
    const Vec3 here = GetTransform().Position();
    if (points.empty() || Math::Distance(points.back().position, here) >= minVertexDistance) {
        points.push_back({here, 0});
    }
}

// A ribbon through the points, turned to face the eye, widening toward the newest
// point and fading with age.
void TrailRenderer::Draw(DrawList& list, const DrawView& view) const {
    if (points.size() < 2 || !(time > 0)) return;
    const size_t n = points.size();
    const auto edge = [&](size_t i, float side) {
        // The direction at a point runs from its previous to its next neighbour; at either end the
        // point itself stands in for the missing one.
        const Vec3 along = points[std::min(i + 1, n - 1)].position - points[i > 0 ? i - 1 : 0].position;
        const Vec3 across = Math::Normalized(Math::Cross(along, view.eye - points[i].position));
        // Width goes by index, not age: with 5 points, index 2 gets half the width. Draw's early
        // return for fewer than 2 points keeps n - 1 above 0.
        const float w = width * static_cast<float>(i) / static_cast<float>(n - 1);
        Vec4 c = ToVec4(color);
        c.w *= Math::Clamp01(1 - points[i].age / time);
        return WorldVertex{points[i].position + across * (w * 0.5f * side), {side > 0 ? 1.0f : 0.0f, 0}, c};
    };
    for (size_t i = 0; i + 1 < n; ++i) {
        const WorldVertex a = edge(i, -1), b = edge(i, 1), c = edge(i + 1, -1), d = edge(i + 1, 1);
        list.AddTriangle(a, b, d, {});
        list.AddTriangle(a, d, c, {});
    }
}

void TrailRenderer::Describe(TypeInfo<TrailRenderer>& t) {
    t.base<Renderer>()
        .field("time", &TrailRenderer::time)
        .field("width", &TrailRenderer::width)
        .field("color", &TrailRenderer::color)
        .field("minVertexDistance", &TrailRenderer::minVertexDistance)
        .field("emitting", &TrailRenderer::emitting)
        .method("Clear", &TrailRenderer::Clear);
}
HG_REGISTER_TYPE(TrailRenderer)

}  // namespace hg
