#pragma once
// Light: lights the lit meshes near it while it is enabled and its object active.
// A directional light shines along its object's forward everywhere; a point light
// shines all around up to `range`; a spot light shines along the forward in a cone
// `spotAngle` degrees across, up to `range`. The first live directional light is the
// sun: it casts shadows in the pictures cameras draw on the screen, as far as the
// render system's shadow map reaches (RenderSystem::shadowMapSize).
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

namespace hg {

enum class LightKind { Directional = 0, Point = 1, Spot = 2 };
HG_ENUM_NAMES(LightKind, {"Directional", 0}, {"Point", 1}, {"Spot", 2})

class Light final : public Behaviour {
public:
    LightKind kind = LightKind::Point;
    Color color;
    float intensity = 1;    // 0 or more; 1 is the colour as given
    float range = 10;       // scene units; point and spot lights
    float spotAngle = 30;   // degrees across the cone; spot lights

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(TypeInfo<Light>& t);
};

}  // namespace hg
