#pragma once
// Layers: 32 numbered groups a scene object belongs to (SceneObject::Layer()).
// Queries filter by them and cameras draw by them. The names come from the content
// file layers.json, read when the physics world starts; a missing or broken file is
// logged and the built-in table below is used instead.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/core/Result.h"

namespace hg {

namespace Layers {
constexpr int kCount = 32;

// The layer with this name, or -1 when none has it.
int NameToLayer(std::string_view name);
// The name of layer `layer`; empty for an unnamed layer or a number outside 0..31.
const std::string& LayerToName(int layer);

// Replaces the table with the one in `jsonText` (the layers.json format:
// { "layers": { "Default": 0, "Water": 4, ... } }). On an error the table is left as
// it was and the message names `source` and the place in it.
Result<void> Load(std::string_view jsonText, std::string_view source);
// Reads layers.json through Content; when it is missing or broken, logs why and
// uses the built-in table.
void LoadFromContent();
// The built-in table: Default 0, Water 4, UI 5, Player 8, Enemy 9, Radar 10,
// Invisible 11, IgnoreWallClipping 12.
void UseBuiltIn();
}  // namespace Layers

// A set of layers, one bit per layer number.
struct LayerMask {
    uint32_t bits = 0xFFFFFFFFu;  // every layer

    static constexpr LayerMask All() { return LayerMask{0xFFFFFFFFu}; }
    static constexpr LayerMask None() { return LayerMask{0}; }
    static constexpr LayerMask OfLayer(int layer) {
        return LayerMask{layer >= 0 && layer < Layers::kCount ? 1u << layer : 0u};
    }
    // The layers with these names; an unknown name is logged and left out.
    static LayerMask Of(std::initializer_list<std::string_view> names);

    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < Layers::kCount && (bits >> layer & 1u) != 0;
    }
    constexpr LayerMask operator|(LayerMask other) const { return LayerMask{bits | other.bits}; }
    constexpr LayerMask operator&(LayerMask other) const { return LayerMask{bits & other.bits}; }
    constexpr LayerMask operator~() const { return LayerMask{~bits}; }
    friend constexpr bool operator==(LayerMask, LayerMask) = default;
};

}  // namespace hg
