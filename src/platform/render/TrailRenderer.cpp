#include "platform/render/TrailRenderer.h"

#include <algorithm>

#include "platform/core/Transform.h"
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
    std::erase_if(points, [this](const TrailPoint& p) { return !(p.age < time); });
    if (!emitting || !(time > 0)) return;
    const Vec3 here = GetTransform().Position();
    if (points.empty() || Math::Distance(points.back().position, here) >= minVertexDistance) {
        points.push_back({here, 0});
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
