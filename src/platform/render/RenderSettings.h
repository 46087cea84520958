#pragma once
// RenderSettings: the scene-wide light and fog every camera renders with.
//
// Game code reads and writes the statics directly, at any time; each camera renders
// with the values in effect when it draws (after its OnPreRender), so a behaviour on
// a camera can switch fog for that camera alone and put it back in OnPostRender.
// A scene load puts every value back to its default and then applies the scene
// file's "render" block:
//     "render": { "ambient": [0.5, 0.5, 0.5, 1],
//                 "fog": { "on": true, "mode": "exponential", "color": [0.5, 0.5, 0.5, 1],
//                          "density": 0.01, "start": 0, "end": 300 } }
// Every key is optional; "mode" is "linear", "exponential" or "exponentialSquared"
// (or the number of the mode).
//
// The graphics quality is the player's, not the scene's: a scene load leaves it and
// reads it again from the store under kQualityKey (High when absent). Low lets every
// particle system keep at most kLowParticleShare of its particles out.
#include "platform/core/Math.h"
#include "platform/core/Result.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/Value.h"

namespace hg {

// The fog formulas, numbered as scene data stores them.
enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };
HG_ENUM_NAMES(FogMode, {"Linear", 1}, {"Exponential", 2}, {"ExponentialSquared", 3})

// Numbered as the store holds them.
enum class GraphicsQuality { Low = 0, High = 1 };
HG_ENUM_NAMES(GraphicsQuality, {"Low", 0}, {"High", 1})

// One set of the values below, as a camera renders with them.
struct RenderSettingsState {
    Color ambientLight{0.2f, 0.2f, 0.2f, 1};
    bool fog = false;
    FogMode fogMode = FogMode::ExponentialSquared;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogDensity = 0.01f;       // exponential modes: per scene unit
    float fogStartDistance = 0;     // linear mode: scene units from the camera
    float fogEndDistance = 300;
    friend bool operator==(const RenderSettingsState&, const RenderSettingsState&) = default;
};

class RenderSettings final {
public:
    RenderSettings() = delete;

    static inline Color ambientLight = RenderSettingsState{}.ambientLight;
    static inline bool fog = RenderSettingsState{}.fog;
    static inline FogMode fogMode = RenderSettingsState{}.fogMode;
    static inline Color fogColor = RenderSettingsState{}.fogColor;
    static inline float fogDensity = RenderSettingsState{}.fogDensity;
    static inline float fogStartDistance = RenderSettingsState{}.fogStartDistance;
    static inline float fogEndDistance = RenderSettingsState{}.fogEndDistance;

    static constexpr const char* kQualityKey = "Graphics";
    static constexpr float kLowParticleShare = 0.5f;
    static inline GraphicsQuality quality = GraphicsQuality::High;

    // Sets and stores the quality.
    static void SetQuality(GraphicsQuality value);
    // The stored quality: any stored value other than 0 (Low) reads High.
    static GraphicsQuality StoredQuality();
    // How many of `maxParticles` a system may keep out at the current quality.
    static int ParticleCap(int maxParticles);

    static RenderSettingsState Current();
    static void Set(const RenderSettingsState& state);

    // The settings a scene's "render" block gives: the defaults for what it leaves
    // out, all defaults for none. An error names the key, as "/render/fog/mode: ...".
    static Result<RenderSettingsState> FromSceneBlock(const Value& block);

    static void Describe(TypeInfo<RenderSettings>& t);
};

}  // namespace hg
