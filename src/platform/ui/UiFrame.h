#pragma once
// UiFrame: what the renderer reads to draw the canvases, built once per frame in the
// render step: every visible graphic of every enabled canvas, in draw order, with its
// place on the screen and its final colour.
#include <array>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/UIGraphic.h"
#include "platform/ui/UIRect.h"

namespace hg {

struct UiDrawItem {
    const UIGraphic* graphic = nullptr;  // a UIImage or UILabel; valid until the frame ends
    UiDrawKind kind = UiDrawKind::Image;
    std::array<Vec2, 4> corners{};  // screen pixels: top-left, top-right, bottom-right, bottom-left
    ScreenRect bounds;              // axis-aligned bounds of the corners
    Color color;                    // the graphic's colour, tinted by its button, alpha times its groups
    bool clipped = false;           // drawn only inside `clip`
    ScreenRect clip;
    float unitScale = 1;            // pixels per canvas unit (font sizes are in canvas units)
};

namespace Ui {

// The draw list of this frame's GUI phase, which runs after the cameras have drawn:
// every canvas laid out, then the GUI pass (its draws are Gui::Records()). The
// renderer draws both over the cameras' picture when it finishes the frame.
const std::vector<UiDrawItem>& DrawItems();

}  // namespace Ui
}  // namespace hg
