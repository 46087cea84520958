/*
 * Keeps filler functions in registration order and runs them all on a freshly emptied list.
 */
#include "platform/core/ScreenOverlay.h"

namespace hg {

namespace {
// Built on first use, so start-up registrars in other files can add to it.
std::vector<ScreenOverlayFiller>& Fillers() {
    static std::vector<ScreenOverlayFiller> fillers;
    return fillers;
}
}  // namespace

void ScreenOverlay::Register(ScreenOverlayFiller filler) { Fillers().push_back(filler); }

void ScreenOverlay::Fill(Vec2 screenSize, ScreenOverlayList& overlay) {
    overlay.Clear();
    for (ScreenOverlayFiller filler : Fillers()) filler(screenSize, overlay);
}

}  // namespace hg
