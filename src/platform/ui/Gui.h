#pragma once
// Gui: the immediate-mode GUI pass. Once per frame, after the cameras, every live
// behaviour's OnGuiPass runs and may draw textures (a minimap's render texture, its
// frame) straight onto the screen. The draws are recorded in order; the renderer
// draws the records over the scene and the canvases, and tests read them.
#include <vector>

#include "platform/core/Object.h"
#include "platform/ui/UIRect.h"

namespace hg::Gui {

struct TextureDraw {
    ScreenRect rect;      // screen pixels from the top-left corner
    ObjectId texture;     // a texture or render texture object
    ObjectId material;    // empty: drawn as it is
};

// Only inside OnGuiPass; a draw at any other time is ignored with a warning.
void DrawTexture(ScreenRect rect, ObjectId texture, ObjectId material = {});

// The draws of the latest GUI pass, in order; kept until the next pass.
const std::vector<TextureDraw>& Records();

}  // namespace hg::Gui
