#pragma once
// Layers: 32 numbered groups a scene object belongs to (SceneObject::Layer()).
// Queries filter by them and cameras draw by them. Their names come from the
// content folder's layers.json alone, read once per content folder:
//     { "layers": { "Default": 0, "Water": 4, ... } }
// Without that file only layer 0 has a name, "Default"; a broken file is logged once
// and leaves the same table.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/core/Result.h"

namespace hg {

namespace Layers {
constexpr int kCount = 32;
constexpr std::string_view kFile = "layers.json";

// The layer with this name, or -1 when none has it.
int NameToLayer(std::string_view name);
// The name of layer `layer`; empty for an unnamed layer or a number outside 0..31.
const std::string& LayerToName(int layer);
// Why the content folder's layers.json could not be used; success when it was read
// or is absent.
Result<void> TableStatus();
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
