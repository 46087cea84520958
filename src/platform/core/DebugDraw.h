#pragma once
// DebugDraw: the developer view's lines (collider outlines, the navigation mesh,
// agents' paths), drawn over the main camera's picture while the view is on. A module
// with something to show registers a filler once, at start-up
// (HG_REGISTER_DEBUG_LINES); while the view is on, the render step asks every filler,
// in the order they registered, to add its lines for the running engine.
#include <vector>

#include "platform/core/Math.h"

namespace hg {

class Engine;

// A coloured line in world space.
struct DebugLine {
    Vec3 from{0};
    Vec3 to{0};
    Color color;
};

// Appends the lines of `engine`'s module to `lines`; adds nothing when it has none.
using DebugLineFiller = void (*)(Engine& engine, std::vector<DebugLine>& lines);

namespace DebugDraw {
void Register(DebugLineFiller filler);
// Empties `lines`, then has every filler add to it.
void Fill(Engine& engine, std::vector<DebugLine>& lines);
}  // namespace DebugDraw

struct DebugLineRegistrar {
    explicit DebugLineRegistrar(DebugLineFiller filler) { DebugDraw::Register(filler); }
};

}  // namespace hg

#define HG_REGISTER_DEBUG_LINES(name, filler) \
    static const ::hg::DebugLineRegistrar hg_debug_lines_registrar_##name(filler);
