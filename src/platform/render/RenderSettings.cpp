/*
 * Keeps the light and fog values that cameras draw with as shared statics, and turns a scene's
 * settings block into a new set of them. Parsing fills a separate state and leaves the statics
 * alone, so nothing changes until a caller hands a state to Set. Current copies the statics out
 * again for drawing. The graphics quality is kept apart from that state and goes through Prefs.
 */
#include "platform/render/RenderSettings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "platform/prefs/Prefs.h"

namespace hg {
namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    // std::tolower is undefined for negative values other than EOF, and char may be signed, so
    // each byte passes through unsigned char first.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

Error At(std::string_view place, std::string_view message) {
    return Error{"/render" + std::string(place) + ": " + std::string(message)};
}

// Names match in any letter case because both sides are compared in lower case. A string never
// reaches the number branch, so the text "2" is refused while the number 2 gives Exponential. The
// 1 to 3 check keeps the cast within the declared modes.
Result<FogMode> ReadMode(const Value& v) {
    if (v.Kind() == ValueKind::String) {
        const std::string name = Lower(v.ToString().Value());
        if (name == "linear") return FogMode::Linear;
        if (name == "exponential") return FogMode::Exponential;
        if (name == "exponentialsquared") return FogMode::ExponentialSquared;
    } else if (auto n = v.ToInt(); n && n.Value() >= 1 && n.Value() <= 3) {
        return static_cast<FogMode>(n.Value());
    }
    return Error{"expects \"linear\", \"exponential\" or \"exponentialSquared\", got " + v.Describe()};
}

// A distance or density: finite and not negative.
Result<float> ReadAmount(const Value& v) {
    auto f = v.ToFloat();
    if (!f) return f.GetError();
    // The finite test is needed for NaN, which compares false with 0 and would pass the sign test
    // alone.
    if (!std::isfinite(f.Value()) || f.Value() < 0) return Error{"expects 0 or more, got " + v.Describe()};
    return f.Value();
}

// Writes each value into `out` as it is read, so a key left out keeps what `out` already held. An
// error can leave `out` partly filled; FromSceneBlock then returns the error and drops it.
Result<void> ReadFog(const Value& block, RenderSettingsState& out) {
    auto record = block.ToRecord();
    if (!record) return At("/fog", record.ErrorMessage());
    for (const auto& [key, value] : *record.Value()) {
        const std::string place = "/fog/" + key;
        if (key == "on") {
            auto on = value.ToBool();
            if (!on) return At(place, on.ErrorMessage());
            out.fog = on.Value();
        } else if (key == "mode") {
            auto mode = ReadMode(value);
            if (!mode) return At(place, mode.ErrorMessage());
            out.fogMode = mode.Value();
        } else if (key == "color") {
            auto color = value.ToColor();
            if (!color) return At(place, color.ErrorMessage());
            out.fogColor = color.Value();
        } else if (key == "density" || key == "start" || key == "end") {
            auto amount = ReadAmount(value);
            if (!amount) return At(place, amount.ErrorMessage());
            float& target = key == "density" ? out.fogDensity : key == "start" ? out.fogStartDistance : out.fogEndDistance;
            target = amount.Value();
        } else {
            return At(place, "is not a fog setting (on, mode, color, density, start, end)");
        }
    }
    return Success();
}

}  // namespace

void RenderSettings::SetQuality(GraphicsQuality value) {
    quality = value;
    Prefs::SetInt(kQualityKey, static_cast<int>(value));
}

GraphicsQuality RenderSettings::StoredQuality() {
    return Prefs::GetInt(kQualityKey, 1) == 0 ? GraphicsQuality::Low : GraphicsQuality::High;
}

int RenderSettings::ParticleCap(int maxParticles) {
    const int most = std::max(0, maxParticles);
    // Low rounds up so that a system allowed any particles keeps at least one: with a share of
    // 0.5, 5 gives 2.5 and so 3, and 1 stays 1. A negative maximum counts as 0.
    if (quality == GraphicsQuality::High) return most;
    return static_cast<int>(std::ceil(static_cast<float>(most) * kLowParticleShare));
}

RenderSettingsState RenderSettings::Current() {
    // The values are matched by position, so they must follow the field order of
    // RenderSettingsState; two swapped floats would still compile.
    return {ambientLight, fog, fogMode, fogColor, fogDensity, fogStartDistance, fogEndDistance};
}

void RenderSettings::Set(const RenderSettingsState& state) {
    ambientLight = state.ambientLight;
    fog = state.fog;
    fogMode = state.fogMode;
    fogColor = state.fogColor;
    fogDensity = state.fogDensity;
    fogStartDistance = state.fogStartDistance;
    fogEndDistance = state.fogEndDistance;
}

Result<RenderSettingsState> RenderSettings::FromSceneBlock(const Value& block) {
    RenderSettingsState out;
    // A missing block is not an error, but a block of some other kind than a record is.
    if (block.IsNone()) return out;
    auto record = block.ToRecord();
    if (!record) return At("", record.ErrorMessage());
    for (const auto& [key, value] : *record.Value()) {
        if (key == "ambient") {
            auto color = value.ToColor();
            if (!color) return At("/ambient", color.ErrorMessage());
            out.ambientLight = color.Value();
        } else if (key == "fog") {
            if (auto read = ReadFog(value, out); !read) return read.GetError();
        } else {
            return At("/" + key, "is not a render setting (ambient, fog)");
        }
    }
    return out;
}

void RenderSettings::Describe(TypeInfo<RenderSettings>& t) {
    t.staticField("ambientLight", &RenderSettings::ambientLight)
        .staticField("fog", &RenderSettings::fog)
        .staticField("fogMode", &RenderSettings::fogMode)
        .staticField("fogColor", &RenderSettings::fogColor)
        .staticField("fogDensity", &RenderSettings::fogDensity)
        .staticField("fogStartDistance", &RenderSettings::fogStartDistance)
        .staticField("fogEndDistance", &RenderSettings::fogEndDistance)
        .staticField("quality", &RenderSettings::quality);
}
HG_REGISTER_TYPE(RenderSettings)

}  // namespace hg
