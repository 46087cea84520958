#pragma once
// LayoutCheck: reads the laid-out UI tree (not the pixels) for buttons a player could
// not use as they are drawn now.
//
// A button counts when it can be pressed: shown, interactable, taking hits, in view
// (not scrolled out of its clipping rectangle) and not behind the backdrop of an open
// modal panel (UIBackdrop). Each such button must lie inside the display's safe area,
// clear of every banner on the screen, and clear of everything drawn or taking
// touches above it (its own children aside).
//
// Scenario command (registered here):
//   expect buttons fit      passes when no button has a fault; lists the faults
#include <string>
#include <vector>

namespace hg::LayoutCheck {

struct Fault {
    std::string button;   // its path from its root, "LevelUI/Controls/JumpButton"
    std::string problem;  // "leaves the safe area by 12 px", "is under \"Cash\""
};

// Lays every enabled canvas out now and checks it; empty when all is well.
std::vector<Fault> ButtonFaults();

}  // namespace hg::LayoutCheck
