#pragma once
// FogDensity: on a camera, renders that camera with fog of its own. Around the
// camera's picture it saves the scene's fog and puts it back, so every other camera
// keeps the scene's fog; with `fog` off the camera draws with the scene's fog too.
#include "platform/core/Core.h"

namespace hg {

class FogDensity : public Behaviour {
public:
    // Numbered as scene data stores them; the render settings number theirs otherwise
    // and are converted by name.
    enum class FogModes { Exponential = 0, ExponentialSquared = 1, Linear = 2 };

    bool fog = false;
    Color fogColor;
    float fogDensity = 0;
    FogModes fogMode = FogModes::Exponential;
    bool previousFog = false;
    Color previousFogColor;
    float previousFogDensity = 0;
    FogModes previousFogMode = FogModes::Exponential;

    void OnPreRender() override;
    void OnPostRender() override;

    static void Describe(TypeInfo<FogDensity>& t);
};

HG_ENUM_NAMES(FogDensity::FogModes, {"Exponential", 0}, {"ExponentialSquared", 1}, {"Linear", 2})

}  // namespace hg
