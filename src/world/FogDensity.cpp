/*
 * Swaps the global fog settings around one camera's drawing. OnPreRender copies the four settings
 * into the `previous` fields and, if this component's fog is on, writes its own values over them;
 * OnPostRender writes the copies back. The calls must come in that pair, because the fields hold a
 * single saved set.
 */
#include "world/FogDensity.h"

#include "platform/render/RenderSettings.h"

namespace hg {

namespace {
FogMode ToRenderMode(FogDensity::FogModes mode) {
    switch (mode) {
        case FogDensity::FogModes::Linear: return FogMode::Linear;
        case FogDensity::FogModes::ExponentialSquared: return FogMode::ExponentialSquared;
        // Leaves the switch for the return below, which also serves stored numbers outside the
        // enum: a mode of 7 gives Exponential.
        case FogDensity::FogModes::Exponential: break;
    }
    return FogMode::Exponential;
}

// A render mode without a match leaves `mode` as it was.
void FromRenderMode(FogMode render, FogDensity::FogModes& mode) {
    switch (render) {
        case FogMode::Linear: mode = FogDensity::FogModes::Linear; break;
        case FogMode::Exponential: mode = FogDensity::FogModes::Exponential; break;
        case FogMode::ExponentialSquared: mode = FogDensity::FogModes::ExponentialSquared; break;
    }
}
}  // namespace

void FogDensity::OnPreRender() {
    // Saving comes before the `fog` test because OnPostRender restores without testing it. If a
    // camera with fog off skipped the save, it would write old values into the scene's settings.
    previousFog = RenderSettings::fog;
    previousFogColor = RenderSettings::fogColor;
    previousFogDensity = RenderSettings::fogDensity;
    FromRenderMode(RenderSettings::fogMode, previousFogMode);
    if (!fog) return;
    RenderSettings::fog = true;
    RenderSettings::fogColor = fogColor;
    RenderSettings::fogDensity = fogDensity;
    RenderSettings::fogMode = ToRenderMode(fogMode);
}

void FogDensity::OnPostRender() {
    RenderSettings::fog = previousFog;
    RenderSettings::fogColor = previousFogColor;
    RenderSettings::fogDensity = previousFogDensity;
    RenderSettings::fogMode = ToRenderMode(previousFogMode);
}

void FogDensity::Describe(TypeInfo<FogDensity>& t) {
    t.base<Behaviour>()
        .field("fog", &FogDensity::fog)
        .field("fogColor", &FogDensity::fogColor)
        .field("fogDensity", &FogDensity::fogDensity)
        .field("fogMode", &FogDensity::fogMode)
        .field("previousFog", &FogDensity::previousFog)
        .field("previousFogColor", &FogDensity::previousFogColor)
        .field("previousFogDensity", &FogDensity::previousFogDensity)
        .field("previousFogMode", &FogDensity::previousFogMode);
}
HG_REGISTER_TYPE(FogDensity)

}  // namespace hg
