/*
 * Adds a renderer to the render system's list while it is enabled; with no system running, both
 * calls do nothing.
 */
#include "platform/render/Renderer.h"

#include "platform/render/RenderSystem.h"

namespace hg {

void Renderer::OnEnable() {
    if (RenderSystem* system = RenderSystem::Current()) RenderSystem::Join(system->renderers, *this);
}

void Renderer::OnDisable() {
    if (RenderSystem* system = RenderSystem::Current()) RenderSystem::Leave(system->renderers, *this);
}

void Renderer::Describe(TypeInfo<Renderer>& t) { t.base<Behaviour>(); }
HG_REGISTER_TYPE(Renderer)

}  // namespace hg
