/*
 * Puts a light on the current render system's list when it is enabled and takes it off when it is
 * disabled, doing nothing if no render system is current.
 */
#include "platform/render/Light.h"

#include "platform/render/RenderSystem.h"

namespace hg {

void Light::OnEnable() {
    if (RenderSystem* system = RenderSystem::Current()) RenderSystem::Join(system->lights, *this);
}

void Light::OnDisable() {
    if (RenderSystem* system = RenderSystem::Current()) RenderSystem::Leave(system->lights, *this);
}

void Light::Describe(TypeInfo<Light>& t) {
    t.base<Behaviour>()
        .field("kind", &Light::kind)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .field("spotAngle", &Light::spotAngle);
}
HG_REGISTER_TYPE(Light)

}  // namespace hg
