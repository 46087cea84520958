/*
 * Keeps one program-wide list of fillers and rebuilds a caller's lines from it.
 */
#include "platform/core/DebugDraw.h"

namespace hg {

namespace {
// Built on first use, so registrars running during static initialisation find it ready.
std::vector<DebugLineFiller>& Fillers() {
    static std::vector<DebugLineFiller> fillers;
    return fillers;
}
}  // namespace

void DebugDraw::Register(DebugLineFiller filler) { Fillers().push_back(filler); }

void DebugDraw::Fill(Engine& engine, std::vector<DebugLine>& lines) {
    lines.clear();
    for (DebugLineFiller filler : Fillers()) filler(engine, lines);
}

}  // namespace hg
